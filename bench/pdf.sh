#!/usr/bin/env bash
# Benchmarks vellumix's drawn documents (PDF and PostScript) against the
# tools that turn source text into the same kind of document, on the same
# input, and prints a table of wall time, throughput, peak resident memory
# and output size, then the targets with whether each is met. See
# bench/README.md.
#
#   bench/pdf.sh            files of 1 MB and 10 MB, a 200 MB file for the
#                           memory check, a one-line file for the start,
#                           2,000 small files, median of 3 runs
#   bench/pdf.sh --quick    0.2 MB and 0.5 MB, one run each, no memory
#                           check, 200 small files: checks that it all works
#
# Options (after --quick, to override it):
#   --sizes "A B"  sizes in MB of the two inputs, one file each   ("1 10")
#   --big MB       size of the file for the memory check; 0: none   (200)
#   --many N       small files drawn in one run, against their bytes
#                  in one file                                      (2000)
#   --starts N     one-line runs timed in each run of the start      (100)
#   --runs N       runs per figure; the median is shown                (3)
#   --work DIR     where the build, tools, inputs and outputs go (build-bench/)
#   --binary FILE  use this vellumix instead of building the release binary
#
# The peers (enscript, a2ps and ps2pdf from Ghostscript, paps) are timed when
# they are installed; one that is missing is left out of the table with a
# line that says so, and a target measured against it says it was not.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
sizes="1 10" big_mb=200 many=2000 starts=100 runs=3
work=$root/build-bench binary=""

while [ $# -gt 0 ]; do
  case $1 in
    --quick) sizes="0.2 0.5" big_mb=0 many=200 starts=10 runs=1 ;;
    --sizes) sizes=$2; shift ;;
    --big) big_mb=$2; shift ;;
    --many) many=$2; shift ;;
    --starts) starts=$2; shift ;;
    --runs) runs=$2; shift ;;
    --work) work=$2; shift ;;
    --binary) binary=$2; shift ;;
    *) echo "usage: $0 [--quick] [--sizes \"A B\"] [--big MB] [--many N] [--starts N]" \
            "[--runs N] [--work DIR]" \
            "[--binary FILE]" >&2; exit 2 ;;
  esac
  shift
done
mkdir -p "$work"
work=$(cd "$work" && pwd)
# Every tool draws on A4, whatever the machine's default.
export PAPERSIZE=a4

. "$root/bench/common.sh"
input() { echo "$data/file-$1MB.c"; }
for mb in $sizes; do made "file-${mb}MB.c" file "$mb"; done
[ "$big_mb" != 0 ] && made "file-${big_mb}MB.c" file "$big_mb"
# The small files, and their bytes in one file, drawn alike: a file of
# C source cut at line ends into $many files of a few KB each.
made "pieces-src.c" file 8
pieces "$data/pieces-src.c" "$many" "$data/pieces-$many"
small_files=("$data/pieces-$many"/*.c)
joined=$data/pieces-$many.c
one_line=$data/one-line.c
printf 'int main(void) { return 0; }\n' >"$one_line"

# --- the commands -----------------------------------------------------------
# Each command is a key, the name shown in the table and the document it
# writes. vellumix writes its printer itself; paps writes to standard
# output, which measure opens on the document; a pipeline is timed as a
# whole through sh -c. Its peak RSS is that of its largest process: wait4
# reports the largest of the shell and the children it waited for.
declare -A shown absent
# vellumix_pdf is the run as users meet it: the file's syntax highlighted
# (the input is C) and a footer with the run's page count, which reads the
# file once more; vellumix_plain draws the same pages without either, and
# vellumix_syntax with the syntax alone. The peers draw plain pages (none
# is asked to highlight), so they are held against vellumix's plain ones.
keys=(vellumix_pdf vellumix_plain vellumix_syntax vellumix_ps vellumix_psplain vellumix_pssyntax
      vellumix_raw)
shown[vellumix_pdf]="vellumix --format=pdf"
shown[vellumix_plain]="vellumix --format=pdf --highlight=none --footer=none"
shown[vellumix_syntax]="vellumix --format=pdf --footer=none"
shown[vellumix_psplain]="vellumix --format=ps --highlight=none --footer=none"
shown[vellumix_ps]="vellumix --format=ps"
shown[vellumix_pssyntax]="vellumix --format=ps --footer=none"
shown[vellumix_raw]="vellumix --format=raw"
missing=()
peer() {  # peer KEY NAME PROGRAM...: KEY is timed if every PROGRAM is installed
  local key=$1 name=$2 program
  shift 2
  for program in "$@"; do
    if ! command -v "$program" >/dev/null; then
      missing+=("${name//\\/}: $program is not installed, left out of the table.")
      absent[$key]=$program
      return
    fi
  done
  keys+=("$key")
  shown[$key]=$name
}
# enscript is timed twice: its PostScript alone, and the PDF that ps2pdf
# makes of it through a file, as it is used to make one.
peer enscript_ps 'enscript -p FILE' enscript
peer enscript_hl 'enscript -E -p FILE' enscript
peer enscript 'enscript -p FILE && ps2pdf FILE' enscript ps2pdf
peer a2ps 'a2ps \| ps2pdf' a2ps ps2pdf
peer paps 'paps' paps

document() {  # document KEY: the file KEY writes
  case $1 in
    *_ps | *_psplain | *_pssyntax | enscript_hl | paps) echo "$out/$1.ps" ;;
    *_raw) echo "$out/$1.txt" ;;
    *) echo "$out/$1.pdf" ;;
  esac
}

# run KEY FILE DOC: times KEY once on FILE, writing DOC, and prints
# measure's line.
run() {
  case $1 in
    vellumix_plain) "$measure" -- "$binary" --format=pdf --highlight=none --footer=none \
                      "--printer=$3" "$2" ;;
    vellumix_syntax) "$measure" -- "$binary" --format=pdf --footer=none "--printer=$3" "$2" ;;
    vellumix_pssyntax) "$measure" -- "$binary" --format=ps --footer=none "--printer=$3" "$2" ;;
    vellumix_psplain) "$measure" -- "$binary" --format=ps --highlight=none --footer=none \
                        "--printer=$3" "$2" ;;
    vellumix_*) "$measure" -- "$binary" "--format=${1#vellumix_}" "--printer=$3" "$2" ;;
    enscript_ps) "$measure" -- enscript -q -M A4 -p "$3" "$2" ;;
    enscript_hl) "$measure" -- enscript -q -E -M A4 -p "$3" "$2" ;;
    enscript) "$measure" -- sh -c 'enscript -q -M A4 -p "$1.ps" "$0" && ps2pdf "$1.ps" "$1"' "$2" "$3"
              rm -f "$3.ps" ;;
    a2ps) "$measure" -- sh -c 'a2ps -q -M A4 -o - "$0" | ps2pdf - "$1"' "$2" "$3" ;;
    paps) "$measure" -o "$3" -- paps --paper=a4 "$2" ;;
  esac
}

# pages FILE: the sheets in a document (form feeds in a raw listing).
pages() {
  case $1 in
    *.pdf) if command -v pdfinfo >/dev/null; then
             pdfinfo "$1" | awk '$1 == "Pages:" { print $2 }'
           else echo "?"; fi ;;
    *.ps) grep -ac '^%%Page: ' "$1" || true ;;
    *) tr -cd '\f' <"$1" | wc -c ;;
  esac
}

# --- timing -----------------------------------------------------------------
# median LOG COLUMN: the median of one column of measure's lines.
median() { sort -g -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }

out=$work/out-pdf
log=$out/log
results=$out/results
mkdir -p "$out"
: >"$results"

# once KEY FILE LOG: times KEY once on FILE, its line appended to LOG. The
# document is removed and synced before the run, so no run pays for the
# write-back of the one before.
once() {
  local key=$1 file=$2 log=$3 doc
  doc=$(document "$key")
  rm -f "$doc"; sync
  run "$key" "$file" "$doc" >>"$log"
  if [ "$(tail -1 "$log" | awk '{ print $3 }')" != 0 ] || [ ! -s "$doc" ]; then
    say "failed: ${shown[$key]//\\/} on $file"; exit 1
  fi
}
# rows TAG FILE KEY...: times each KEY on FILE $runs times, side by side:
# each round runs every KEY once, each round starting one further along,
# so a slow spell of a shared machine falls on all of them alike. Records
# "TAG:KEY seconds KiB bytes pages" for each.
rows() {
  local tag=$1 file=$2 i j n key
  shift 2
  local list=("$@")
  n=${#list[@]}
  for key in "${list[@]}"; do : >"$log.$key"; done
  for ((i = 0; i < runs; i++)); do
    for ((j = 0; j < n; j++)); do
      key=${list[$(((i + j) % n))]}
      once "$key" "$file" "$log.$key"
    done
  done
  for key in "${list[@]}"; do
    doc=$(document "$key")
    once "$key" "$file" "$log.last"  # the document, for its size and pages
    echo "$tag:$key $(median "$log.$key" 1) $(median "$log.$key" 2) $(wc -c <"$doc")" \
         "$(pages "$doc")" >>"$results"
    rm -f "$doc"
  done
}
# figure KEY COLUMN: a recorded figure (2 seconds, 3 KiB, 4 bytes, 5 pages,
# 6 CPU seconds where recorded).
figure() { awk -v k="$1" -v c="$2" '$1 == k { print $c; exit }' "$results"; }

for mb in $sizes; do
  cat "$(input "$mb")" >/dev/null  # into the page cache before the first run
  say "timing every command on $mb MB, side by side ..."
  rows "$mb" "$(input "$mb")" "${keys[@]}"
done
if [ "$big_mb" != 0 ]; then
  say "timing the memory check ..."
  cat "$(input "$big_mb")" >/dev/null
  rows big "$(input "$big_mb")" vellumix_pdf vellumix_plain vellumix_ps
fi

# The start: a one-line file drawn as a PDF, $starts times a run, against
# enscript's PostScript of it; the CPU time is the PDF's own.
say "timing the start on a one-line file ..."
: >"$log.start"; : >"$log.start_enscript"
for ((i = 0; i < runs; i++)); do
  "$measure" -r "$starts" -- "$binary" --format=pdf "--printer=$out/one-line.pdf" "$one_line" \
    >>"$log.start"
  if [ -z "${absent[enscript_ps]:-}" ]; then
    "$measure" -r "$starts" -- enscript -q -M A4 -p "$out/one-line.ps" "$one_line" >>"$log.start_enscript"
  fi
done
echo "start:vellumix $(median "$log.start" 1) $(median "$log.start" 2) 0 1 $(median "$log.start" 4)" \
  >>"$results"
[ -s "$log.start_enscript" ] && echo "start:enscript $(median "$log.start_enscript" 1)" \
  "$(median "$log.start_enscript" 2) 0 1 $(median "$log.start_enscript" 4)" >>"$results"
rm -f "$out/one-line.pdf" "$out/one-line.ps"

# The small files in one run against their bytes in one file, drawn as
# users meet it (syntax and footer), side by side.
say "timing $many small files against their bytes in one file ..."
: >"$log.many"; : >"$log.joined"
for ((i = 0; i < runs; i++)); do
  rm -f "$out/many.pdf"; sync
  "$measure" -- "$binary" --format=pdf "--printer=$out/many.pdf" "${small_files[@]}" >>"$log.many"
  rm -f "$out/many.pdf"; sync
  "$measure" -- "$binary" --format=pdf "--printer=$out/many.pdf" "$joined" \
    >>"$log.joined"
done
rm -f "$out/many.pdf"
echo "many:pdf $(median "$log.many" 1) $(median "$log.many" 2)" >>"$results"
echo "joined:pdf $(median "$log.joined" 1) $(median "$log.joined" 2)" >>"$results"

# --- the tables -------------------------------------------------------------
# The ratios compare the largest input; with one size it is both. The
# memory check holds the big file against the smallest.
set -- $sizes
small=$1 large=${2:-$1}
echo "Input: one file of C source for each size (make_corpus), A4 paper. Median of $runs run(s)."
[ ${#missing[@]} -gt 0 ] && echo
for line in "${missing[@]+"${missing[@]}"}"; do echo "- $line"; done
echo
echo "| Input | Command | Wall time (s) | MB/s | Peak RSS (KiB) | Pages | Output (KB) |"
echo "|---|---|---:|---:|---:|---:|---:|"
for mb in $sizes; do
  for key in "${keys[@]}"; do
    awk -v k="$mb:$key" -v mb="$mb" -v name="${shown[$key]}" '$1 == k {
      printf "| %s MB | %s | %.3f | %.2f | %d | %s | %.0f |\n", mb, name, $2, mb / $2, $3, $5, $4 / 1e3
    }' "$results"
  done
done

if [ "$big_mb" != 0 ]; then
  echo
  echo "| Memory check | Wall time (s) | MB/s | Peak RSS (KiB) |"
  echo "|---|---:|---:|---:|"
  for key in vellumix_pdf vellumix_plain vellumix_ps; do
    for tag in "$small" big; do
      mb=$tag
      [ "$tag" = big ] && mb=$big_mb
      awk -v k="$tag:$key" -v mb="$mb" -v name="${shown[$key]}" '$1 == k {
        printf "| %s, %s MB file | %.3f | %.2f | %d |\n", name, mb, $2, mb / $2, $3 }' "$results"
    done
  done
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# speed KEY PEER GOAL LABEL: the target row of KEY's throughput against
# PEER's on the large input (the ratio of their times), or why it is not
# measured.
speed() {
  if [ -n "${absent[$2]:-}" ]; then
    target "$4, $large MB" "$3" "-" "not measured (${absent[$2]} is not installed)"
  else
    target "$4, $large MB" "$3" "$(ratio "$(figure "$large:$2" 2)" "$(figure "$large:$1" 2)")"
  fi
}
echo
echo "| Start and many files | Wall time (s) | Peak RSS (KiB) | CPU time (ms) |"
echo "|---|---:|---:|---:|"
awk '$1 == "start:vellumix" { printf "| vellumix --format=pdf, a one-line file | %.4f | %d | %.2f |\n", $2, $3, $6 * 1e3 }
     $1 == "start:enscript" { printf "| enscript -p FILE, a one-line file | %.4f | %d | %.2f |\n", $2, $3, $6 * 1e3 }' \
  "$results"
awk -v n="$many" '$1 == "many:pdf" { printf "| vellumix --format=pdf, %d small files | %.3f | %d | - |\n", n, $2, $3 }
     $1 == "joined:pdf" { printf "| vellumix --format=pdf, their bytes in one file | %.3f | %d | - |\n", $2, $3 }' \
  "$results"

echo
echo "| Target | Goal | Measured | Result |"
echo "|---|---|---:|---|"
speed vellumix_plain enscript ">= 20" "Plain PDF MB/s / enscript -p FILE && ps2pdf FILE MB/s"
speed vellumix_psplain enscript_ps ">= 2" "Plain PostScript MB/s / enscript -p FILE MB/s"
speed vellumix_pssyntax enscript_hl ">= 6" "Highlighted PostScript MB/s / enscript -E -p FILE MB/s"
target "Highlighted PDF time / plain PDF time, $large MB" "<= 1.12" \
  "$(ratio "$(figure "$large:vellumix_syntax" 2)" "$(figure "$large:vellumix_plain" 2)")"
target "Highlighted PostScript time / plain PostScript time, $large MB" "<= 1.15" \
  "$(ratio "$(figure "$large:vellumix_pssyntax" 2)" "$(figure "$large:vellumix_psplain" 2)")"
target "Highlighted PDF with footer time / plain PDF time, $large MB" "-" \
  "$(ratio "$(figure "$large:vellumix_pdf" 2)" "$(figure "$large:vellumix_plain" 2)")" "-"
target "One-line PDF, CPU time (ms)" "<= 4" \
  "$(awk -v s="$(figure start:vellumix 6)" 'BEGIN { printf "%.2f", s * 1e3 }')"
if [ -n "${absent[enscript_ps]:-}" ]; then
  target "One-line PDF CPU time / enscript -p FILE wall time" "<= 2" "-" \
    "not measured (${absent[enscript_ps]} is not installed)"
else
  target "One-line PDF CPU time / enscript -p FILE wall time" "<= 2" \
    "$(ratio "$(figure start:vellumix 6)" "$(figure start:enscript 2)")"
fi
target "$many small files, PDF time / their bytes in one file" "<= 1.3" \
  "$(ratio "$(figure many:pdf 2)" "$(figure joined:pdf 2)")"
if [ "$big_mb" != 0 ]; then
  for key in vellumix_plain vellumix_pdf vellumix_ps; do
    kib=$(figure "big:$key" 3)
    target "Peak RSS of ${shown[$key]}, $big_mb MB file (MiB)" "< 12" \
      "$(awk -v k="$kib" 'BEGIN { printf "%.2f", k / 1024 }')"
    target "Peak RSS of ${shown[$key]}, $big_mb MB file against $small MB file" "within 10%" \
      "$(awk -v a="$kib" -v b="$(figure "$small:$key" 3)" 'BEGIN { printf "%+.1f%%", 100 * (a - b) / b }')"
  done
else
  for key in vellumix_plain vellumix_pdf vellumix_ps; do
    target "Peak RSS of ${shown[$key]}, a big file (MiB)" "< 12" "-" "not measured (--big 0)"
    target "Peak RSS of ${shown[$key]}, a big file against $small MB file" "within 10%" "-" \
      "not measured (--big 0)"
  done
fi
target "Plain PDF size / raw listing size, $large MB" "<= 0.5" \
  "$(ratio "$(figure "$large:vellumix_plain" 4)" "$(figure "$large:vellumix_raw" 4)")"
target "PDF size (syntax and footer) / raw listing size, $large MB" "-" \
  "$(ratio "$(figure "$large:vellumix_pdf" 4)" "$(figure "$large:vellumix_raw" 4)")" "-"
target "PostScript size / raw listing size, $large MB" "-" \
  "$(ratio "$(figure "$large:vellumix_ps" 4)" "$(figure "$large:vellumix_raw" 4)")" "-"
