# A private CUPS server for the end-to-end tests, sourced by the scripts
# that print through one (POSIX sh, so that sh and bash scripts can). Everything lives under one directory of the
# test's own; the server listens on loopback only and keeps its printcap
# to itself.
#
#   write_cupsd_files DIR LOGS  makes DIR's tree (etc, spool, cache, run,
#                               lib with the daemon helpers and a "capture"
#                               backend) and DIR/etc/cups-files.conf; the
#                               logs are LOGS"error_log" and so on
#   write_cupsd_conf DIR PORT [DIRECTIVE...]
#                               DIR/etc/cupsd.conf for 127.0.0.1:PORT, with
#                               any further directives
#   start_cupsd_in_range DIR FIRST LAST [DIRECTIVE...]
#                               starts cupsd on the first free port of
#                               FIRST..LAST, its output to /dev/null; sets
#                               CUPS_SERVER and CUPSD_PID; true once it
#                               answers
#
# The capture backend, a queue's device "capture:/abs/path", writes each
# job's bytes untouched to /abs/path, through /abs/path.part so that the
# file is there only once complete; a path it cannot write fails the job.
# It is not executable by others, so a cupsd running as root runs it as
# root (not as user lp, who could not write into the test's directory).

write_cupsd_files() {
  local dir=$1 logs=$2
  mkdir -p "$dir/etc" "$dir/spool" "$dir/cache" "$dir/run" "$dir/lib/backend"
  chmod 755 "$dir"
  ln -sfn /usr/lib/cups/daemon "$dir/lib/daemon"   # a private ServerBin still needs cups-exec
  cat >"$dir/lib/backend/capture" <<'EOT'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Capture job bytes to a file"'; exit 0; }
out=${DEVICE_URI#capture:}
if [ -n "${6:-}" ]; then cat -- "$6" >"$out.part" || exit 1; else cat >"$out.part" || exit 1; fi
mv "$out.part" "$out"
EOT
  chmod 700 "$dir/lib/backend/capture"
  cat >"$dir/etc/cups-files.conf" <<EOT
ServerRoot $dir/etc
ServerBin $dir/lib
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/run
ErrorLog ${logs}error_log
AccessLog ${logs}access_log
PageLog ${logs}page_log
Printcap $dir/printcap
EOT
}

write_cupsd_conf() {
  local dir=$1 port=$2
  shift 2
  {
    printf '%s\n' "LogLevel debug" "MaxLogSize 0" "Listen 127.0.0.1:$port" "Browsing No" \
      "WebInterface No" "DefaultAuthType None" "ErrorPolicy abort-job" "$@"
    cat <<'EOT'
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOT
  } >"$dir/etc/cupsd.conf"
}

start_cupsd_in_range() {
  local dir=$1 first=$2 last=$3 port
  shift 3
  for port in $(seq "$first" "$last"); do
    # A port taken already: cupsd would quit on it, and the next is tried.
    [ -n "$(ss -Hltn "sport = :$port" 2>/dev/null)" ] && continue
    write_cupsd_conf "$dir" "$port" "$@"
    export CUPS_SERVER=127.0.0.1:$port   # every lp, lpstat and lpadmin, and the program
    cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" </dev/null >/dev/null 2>&1 &
    CUPSD_PID=$!
    for _ in $(seq 200); do
      kill -0 "$CUPSD_PID" 2>/dev/null || break   # it quits on a port taken meanwhile
      [ "$(lpstat -r 2>/dev/null)" = 'scheduler is running' ] && return 0
      sleep 0.05
    done
    kill "$CUPSD_PID" 2>/dev/null
    wait "$CUPSD_PID" 2>/dev/null
    CUPSD_PID=
  done
  return 1
}
