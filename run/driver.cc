#include "run/driver.h"

#include <algorithm>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "listing/page_choice.h"
#include "listing/print_file.h"
#include "listing/raw_listing.h"
#include "pages/drawn_pages.h"
#include "pages/missing_glyphs_note.h"
#include "pages/small_type_note.h"
#include "ports/errors.h"
#include "run/changes.h"
#include "run/command.h"
#include "run/contents.h"
#include "run/help_text.h"
#include "run/name_list.h"
#include "run/page_count.h"
#include "run/plan.h"
#include "run/run_console.h"
#include "run/stamps.h"

namespace vellumix {

namespace {

std::string upper_cased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

// How standard input is named: in the title, and where the pages and the
// messages give a file's name.
constexpr const char* standard_input_title = "STDIN";
constexpr const char* standard_input_name = "(standard input)";

// What standard input gives once it has been read to its end.
class ReadToTheEnd final : public ByteSource {
 public:
  long read(char*, std::size_t) override { return 0; }
};

// One run's files in order: those on the command line, then those of the
// name list; each printed with fresh stamps.
class FilePrinting {
 public:
  FilePrinting(Host& host, const Settings& settings, ListingIo& io)
      : host_(host), settings_(settings), io_(io) {}

  void print(const Argument& file) {
    if (is_standard_input(file)) {
      print_standard_input();
    } else {
      print(file.text);
    }
  }

  void print(const std::string& name) {
    ++named_;
    // Date and time from one reading, so they cannot straddle midnight.
    Stamps stamps = make_stamps(host_.local_time());
    if (!print_file(name, upper_cased(name), settings_, stamps, io_)) status_ = status_missed;
  }

  // Standard input can be read once: named again, it is empty, and said
  // to be. No .editorconfig speaks for it.
  void print_standard_input() {
    ++named_;
    Stamps stamps = make_stamps(host_.local_time());
    ListingIo io = io_;
    io.editorconfig = nullptr;
    std::unique_ptr<ByteSource> source;
    if (standard_input_read_) {
      io_.console.err("vellumix: standard input was read already: \"-\" given again is empty\n");
      source = std::make_unique<ReadToTheEnd>();
    } else {
      standard_input_read_ = true;
      source = host_.standard_input();
    }
    if (!source) {
      io_.console.err(std::string("Error: Cannot open \"") + standard_input_title + "\"...\n");
      io_.console.err(std::string("vellumix: cannot open \"") + standard_input_name +
                      "\": the program has none\n");
      status_ = status_missed;
      return;
    }
    if (!print_source(*source, standard_input_name, standard_input_title, settings_, stamps, io)) {
      status_ = status_missed;
    }
  }
  void missed() { status_ = status_missed; }
  std::size_t named() const { return named_; }
  int status() const { return status_; }

 private:
  Host& host_;
  const Settings& settings_;
  ListingIo& io_;
  bool standard_input_read_ = false;
  std::size_t named_ = 0;
  int status_ = status_printed;
};

void print_list(NameList& names, const std::string& list_name, FilePrinting& printing,
                Console& console) {
  std::string name;
  while (names.next(name)) printing.print(name);
  if (names.read_failed()) {
    console.err("vellumix: cannot read the file list \"" + list_name + "\"\n");
    printing.missed();
  }
}

// The list of --pages as the note shows it: as given, or, when it is long,
// its first three items and "...", so that a list of thousands of items
// does not make a line of thousands.
std::string pages_shown(const std::string& list) {
  constexpr std::size_t longest = 40;
  if (list.size() <= longest) return list;
  std::size_t cut = 0;
  for (int items = 0; items < 3 && cut != std::string::npos; ++items) {
    cut = list.find(',', cut == 0 ? 0 : cut + 1);
  }
  if (cut == std::string::npos || cut > longest) cut = longest;
  return list.substr(0, cut) + ",...";
}

// The note on --pages asking for more than the run has.
std::string pages_in_run(std::uint64_t count) {
  if (count == 0) return "the run has no pages";
  return "the run has " + std::to_string(count) + (count == 1 ? " page" : " pages");
}

// Prints every file argument and every listed name onto pages; the status
// says whether all of them printed. editorconfig: the .editorconfig files
// drawn pages read (none for the raw listing).
int print_files(const Command& command, const Settings& settings, NameList* names, Host& host,
                PageSink& pages, Console& console, EditorConfig* editorconfig) {
  const RunOptions& options = command.options;
  if (command.bare) {
    console.err(usage_text());
    return status_printed;
  }
  std::optional<PageChoice> chosen;
  if (options.pages) chosen.emplace(pages, *options.pages);
  ListingIo io{chosen ? static_cast<PageSink&>(*chosen) : pages, console, host.keyboard(),
               host.files(), host.cell_widths(), editorconfig};
  FilePrinting printing(host, settings, io);
  for (const Argument& file : command.files) printing.print(file);
  if (names) print_list(*names, *options.files0_from, printing, console);
  if (printing.named() == 0 && printing.status() == status_printed) {
    console.err("Error: No file names provided...\n\n");
  }
  if (chosen && options.pages->goes_past(chosen->pages())) {
    console.err("vellumix: --pages=" + pages_shown(options.pages_text) + ": " +
                pages_in_run(chosen->pages()) + "\n");
  }
  return printing.status();
}

// The footer's facts: each file's time from the host, and the run's pages
// counted before the first is drawn, where its files can be read twice.
class RunFooterFacts final : public FooterFacts {
 public:
  RunFooterFacts(Host& host, std::uint64_t run_pages) : host_(host), run_pages_(run_pages) {}
  std::string modified(std::string_view name) override {
    if (name == standard_input_name) return {};
    const FileFacts facts = host_.file_facts(std::string(name));
    return facts.modified ? minute_text(*facts.modified) : std::string();
  }
  std::uint64_t run_pages() override { return run_pages_; }

 private:
  Host& host_;
  std::uint64_t run_pages_;
};

// The run's pages for the footer; not known when the names come from a
// list or a file is standard input, which may be read only once. The
// facts of each file counted go into `counted`, to be held against the
// file once it is drawn.
std::uint64_t footer_run_pages(const Command& command, Host& host,
                               std::map<std::string, FileFacts>& counted) {
  if (!command.options.look.footer || command.options.files0_from) return 0;
  std::vector<std::string> names;
  for (const Argument& file : command.files) {
    if (is_standard_input(file)) return 0;
    names.push_back(file.text);
  }
  RunPageCount count = count_run_pages(names, host);
  counted = std::move(count.facts);
  return count.pages;
}

// A file that grew, shrank or was written between the page count and the
// end of its drawing has footers whose "of M" is not its run's: said once
// for each such file.
void note_changed_files(const std::map<std::string, FileFacts>& counted, Host& host,
                        Console& console) {
  for (const auto& [name, before] : counted) {
    if (!before.regular) continue;
    const FileFacts after = host.file_facts(name);
    if (after.size == before.size && after.changed == before.changed) continue;
    console.err("vellumix: " + name +
                " changed while it was printed: page numbers \"of M\" are not right\n");
  }
}

// The contents of a run whose files can be read twice: not from a list,
// not standard input, no pipe.
std::optional<std::vector<ContentsEntry>> run_contents(const Command& command,
                                                       const Settings& settings, Host& host) {
  if (command.options.files0_from) return std::nullopt;
  std::vector<std::string> names;
  for (const Argument& file : command.files) {
    if (is_standard_input(file)) return std::nullopt;
    names.push_back(file.text);
  }
  return count_contents(names, settings, host);
}

void report_printer_failure(Console& console, const char* fatal, const PrinterError& error) {
  console.err(fatal);
  console.err(shown_line(error) + "\n\n");
}

// The name list of --files0-from, opened before anything is written.
std::unique_ptr<ByteSource> open_name_list(const RunOptions& options, Host& host) {
  if (!options.files0_from) return nullptr;
  const std::string& name = *options.files0_from;
  return name == "-" ? host.standard_input() : host.files().open(name).source;
}

// The run's printer: a file, a device, a command or standard output; or a
// job on a printer of the printing system, once it has been found and
// takes what the plan asks for (the plan is completed by what it takes).
std::unique_ptr<Printer> open_run_printer(const Command& command, World& world, RunPlan& plan) {
  if (!is_destination_name(plan.printer_name)) {
    return world.printers.open(plan.printer_name, plan.format);
  }
  std::unique_ptr<PrintDestination> destination = world.printers.find_destination(plan.printer_name);
  plan = plan_job(std::move(plan), command.options, *destination, world);
  return destination->start_job(job_request(plan, command));
}

// Prints the run onto the printer, raw or drawn.
int print_onto(const Command& command, const RunPlan& plan, NameList* names, World& world,
               Printer& printer, Console& console) {
  if (plan.format == Format::raw) {
    // A file at a time where someone waits for it: a terminal, and a run
    // whose names come in a list, which may come slowly (a pipe), so what
    // is printed goes out before the run waits for the next name.
    RawListing pages(printer, printer.is_terminal() || names != nullptr);
    const int status = print_files(command, plan.settings, names, world.host, pages, console, nullptr);
    pages.flush();
    return status;
  }
  // A printer that draws by itself has its own surface; the others take a
  // document's bytes.
  Surface* surface = printer.surface();
  std::unique_ptr<Surface> document;
  if (!surface) {
    document = world.drawing.open_document(plan.format, plan.font, plan.raster, printer);
    surface = document.get();
  }
  // With --changes=REV1..REV2 the files are printed as they are in REV2.
  std::optional<RevisionHost> revision_host;
  if (command.options.changes && !second_revision(*command.options.changes).empty()) {
    revision_host.emplace(world.host, std::string(second_revision(*command.options.changes)));
  }
  Host& host = revision_host ? static_cast<Host&>(*revision_host) : world.host;
  // The contents: counted before the first file is drawn where the files
  // can be read twice, in the pass that counts the footer's pages too, else
  // gathered as they are drawn and put after them.
  const RunOptions::Contents place = command.options.contents;
  std::optional<std::vector<ContentsEntry>> contents;
  std::map<std::string, FileFacts> counted;
  std::uint64_t run_pages = 0;
  if (place != RunOptions::Contents::none) contents = run_contents(command, plan.settings, host);
  if (contents && command.options.look.footer) {
    for (const Argument& file : command.files) counted.emplace(file.text, host.file_facts(file.text));
    for (const ContentsEntry& entry : *contents) run_pages += entry.pages;
  } else {
    run_pages = footer_run_pages(command, host, counted);
  }
  RunFooterFacts facts(host, run_pages);
  std::optional<GitChanges> changes;
  if (command.options.changes) changes.emplace(world.host, console, *command.options.changes);
  // The definitions are looked for only where they are kept: a PDF's
  // outline. PostScript and printed pages have none, and finding them
  // costs a lexer's pass over every line.
  PageLook look = command.options.look;
  look.symbols = look.symbols && document && plan.format == Format::pdf;
  DrawnPages pages(*surface, world.host.cell_widths(), *plan.paper, plan.settings.page_width,
                   plan.settings.number_lines, look, &facts,
                   changes ? &*changes : nullptr);
  const std::string small_type =
      small_type_note(pages.type_size(), command.options.look.pages_per_sheet);
  if (!small_type.empty()) console.err(small_type + "\n");
  if (contents && place == RunOptions::Contents::start) pages.draw_contents(*contents);
  std::optional<ContentsGatherer> gatherer;
  if (place != RunOptions::Contents::none && !contents) gatherer.emplace(host, &pages);
  PageSink& sink = gatherer ? static_cast<PageSink&>(*gatherer) : pages;
  int status = print_files(command, plan.settings, names, host, sink, console, world.editorconfig);
  if (gatherer) pages.draw_contents(gatherer->entries());
  if (contents && place == RunOptions::Contents::end) pages.draw_contents(*contents);
  pages.finish();
  if (facts.run_pages() > 0) note_changed_files(counted, host, console);
  const std::string note = missing_glyphs_note(surface->missing_glyphs());
  if (!note.empty()) console.err(note + "\n");
  return status;
}

int print_run(const Command& command, World& world) {
  const RunOptions& options = command.options;
  RunPlan plan = plan_run(command, world);
  Host& host = world.host;
  if (options.files0_from && *options.files0_from == "-" &&
      std::any_of(command.files.begin(), command.files.end(), is_standard_input)) {
    throw RunRefusal{status_wrong_option,
                     "standard input cannot be both the file list (--files0-from=-) and a "
                     "file (-)"};
  }
  std::unique_ptr<ByteSource> list_source = open_name_list(options, host);
  if (options.files0_from && !list_source) {
    throw RunRefusal{status_missed,
                     "cannot open the file list \"" + *options.files0_from + "\""};
  }
  RunConsole console(host.console(), options.quiet                 ? RunConsole::Out::dropped
                                     : plan.printer_name == "-" ? RunConsole::Out::to_err
                                                                 : RunConsole::Out::shown);
  if (!options.quiet) console.err(banner_text());
  std::unique_ptr<Printer> printer;
  try {
    printer = open_run_printer(command, world, plan);
  } catch (const PrinterError& error) {
    report_printer_failure(console, "Fatal Error:  Unable to open printer device!\n", error);
    return status_printer_failed;
  }
  for (const std::string& note : plan.notes) console.err(note + "\n");
  std::unique_ptr<NameList> names;
  if (list_source) names = std::make_unique<NameList>(*list_source);
  try {
    int status = print_onto(command, plan, names.get(), world, *printer, console);
    printer->close();
    return status;
  } catch (const PrinterError& error) {
    report_printer_failure(console, "Fatal Error:  Unable to write to printer device!\n", error);
    return status_printer_failed;
  }
}

}  // namespace

int run_driver(const ArgumentList& args, World world) {
  Console& console = world.host.console();
  try {
    const Command command = read_command(args, world.host.switch_chars());
    switch (command.request) {
      case Request::help:
        console.out(help_text(world.printers.help()));
        return status_printed;
      case Request::version:
        console.out(version_text());
        return status_printed;
      case Request::print:
        break;
    }
    return print_run(command, world);
  } catch (const RunRefusal& refusal) {
    console.err(shown_line(refusal) + "\n");
    return refusal.status();
  }
}

}  // namespace vellumix
