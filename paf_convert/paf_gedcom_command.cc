/*
 * Runs the import, export and index commands of the program. run_paf_gedcom picks the command by
 * the first argument and hands it the rest; the command reads its options, answers a request for
 * help or the version, checks its names, and only then opens files. Wrong command lines are thrown
 * as platform::UsageError and failed conversions as ConversionError, and both travel up to
 * platform::run_reporting, which surrounds the commands. Results go to `out`, notices and warnings
 * about the database mostly to `err`.
 */
#include "paf_convert/paf_gedcom_command.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>

#include "basic/program_info.h"
#include "paf/family_line.h"
#include "paf_convert/conversion_report.h"
#include "paf_convert/database_files.h"
#include "paf_convert/gedcom_export.h"
#include "paf_convert/gedcom_import.h"
#include "paf_convert/gedcom_reader.h"
#include "paf_convert/line_options.h"
#include "paf_convert/name_index.h"
#include "platform/exit_status.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "platform/option_table.h"
#include "platform/program_shell.h"
#include "platform/standard_output.h"

namespace paf_convert {
namespace {

// Printed on its own when there are no arguments, and as the start of the help text, so a change
// here shows in both.
constexpr const char* kUsage =
    "Usage: paf-gedcom import FILE.ged DIR [--force] [--report FILE]\n"
    "       paf-gedcom export DIR FILE.ged [--force] [--report FILE]\n"
    "       paf-gedcom index DIR|FILE.ged [--sort name|rin] [LINE]\n";

constexpr const char* kTryHelp = "Try 'paf-gedcom --help'.\n";

std::string help_text() {
  return std::string(kUsage) +
         "Converts between a PAF 2 database (the files INDIV2.DAT, NAME2.DAT and MARR2.DAT\n"
         "of a directory, that zeb prints cards from) and GEDCOM, and lists its records.\n"
         "\n"
         "  import FILE.ged DIR   write the individuals and families of a GEDCOM 5.5,\n"
         "                        5.5.1 or 7 file (or a GEDZIP archive, .gdz) as a PAF 2\n"
         "                        database in DIR, and report what could not be carried\n"
         "  export DIR FILE.ged   write the database in DIR as GEDCOM 5.5.1 in UTF-8\n"
         "                        (FILE.ged \"-\": standard output)\n"
         "    --force             replace what is there: DIR's database files, FILE.ged\n"
         "    --report FILE       import, export: every message, with its line, to FILE\n"
         "  index DIR|FILE.ged    list every RIN and MRIN with its names and date: the\n"
         "                        numbers to type at zeb's menu (a GEDCOM file is\n"
         "                        imported in memory, as zeb-cards reads it)\n"
         "    --sort name|rin     sorted by name (the default) or by number\n"
         "    LINE: --descendants RIN, --ancestors RIN, --generations N, --spouses: only\n"
         "                        a family line, as zeb-cards chooses its cards\n"
         "  -h, --help            show this text\n"
         "  --version             show the version\n"
         "\n"
         "Exit status: 0 success, 1 the conversion failed, 2 a wrong command line.\n"
         "The manual: " +
         std::string(basic::installed_manual_path()) + " and man paf-gedcom.\n";
}

// Reads a whole GEDCOM file for import and index, and rewords a platform::FileError as a
// ConversionError that names the path.
std::string read_input_file(const std::string& path) {
  std::error_code ec;
  // The overload with an error code does not throw. A path that cannot be examined counts as no
  // directory here, and the read below then gives the reason.
  if (std::filesystem::is_directory(path, ec))
    throw ConversionError("cannot read " + path + ": it is a directory");
  try {
    return platform::read_whole_stream(path, kGedcomFileSizeLimit);
  } catch (const platform::FileError& error) {
    std::string reason = error.reason();
    // EFBIG alone does not tell the user that the limit is this program's own for GEDCOM files.
    if (error.error() == EFBIG) reason += " (the limit for a GEDCOM file)";
    throw ConversionError("cannot read " + path + ": " + reason);
  }
}

// What the directory's lock and its journal have to say, on standard error.
paf::OpenNotices notices_to(std::ostream& err) {
  paf::OpenNotices notices;
  // std::endl flushes, so that a notice about waiting can be seen while the program waits. The
  // stream is held by reference and must outlive the notices.
  const auto say = [&err](const std::string& text) { err << "paf-gedcom: " << text << std::endl; };
  notices.waiting = say;
  notices.warning = say;
  notices.recovered = say;
  return notices;
}

// The command line of import and export: the names, and --force and --report FILE (or
// --report=FILE) anywhere among them.
struct SourceAndTarget {
  platform::InfoRequest info = platform::InfoRequest::kNone;
  std::vector<std::string> names;
  bool force = false;
  std::string report;  // the file for the whole report, or empty
};

// Collects the names without counting them. The callers count them after they have answered --help
// and --version, so "import --help" works without a file and a directory.
SourceAndTarget source_and_target(const std::vector<std::string>& args) {
  SourceAndTarget result;
  result.info =
      platform::read_options(args,
                             {{"--force", false, [&](const std::string&) { result.force = true; }},
                              {"--report", true,
                               [&](const std::string& file) {
                                 // An empty name stands for "no report" in SourceAndTarget, so
                                 // "--report=" would otherwise be ignored without a word.
                                 if (file.empty())
                                   throw platform::UsageError("--report needs a file name");
                                 result.report = file;
                               }}},
                             [&](const std::string& name) { result.names.push_back(name); });
  return result;
}

// The whole report, as `print` writes it with no limit, to the --report file.
void write_report_file(const SourceAndTarget& command,
                       const std::function<void(std::ostream&, std::size_t)>& print) {
  if (command.report.empty()) return;
  // The report is made in memory first and reaches the file in one write.
  std::ostringstream text;
  print(text, kAllMessages);
  write_output_file(command.report, command.force,
                    [&](platform::FileSink& sink) { sink.write(text.str()); });
}

// Reads and converts the whole GEDCOM file in memory before it touches the directory, so input
// that cannot be read or holds no records leaves an existing database as it was.
int import_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const SourceAndTarget command = source_and_target(args);
  if (platform::answer_info_request(command.info, "paf-gedcom", help_text, out)) return 0;
  if (command.names.size() != 2) {
    throw platform::UsageError("import needs a GEDCOM file and a directory");
  }
  const bool force = command.force;
  const std::string& file = command.names[0];
  const std::string& dir = command.names[1];

  // Asked before the long work: if the report file is refused, the database has not been written
  // yet.
  if (!command.report.empty()) check_output_file(command.report, force);

  const GedcomFile gedcom(read_input_file(file));
  ImportResult result = import_gedcom(gedcom);
  // A file that holds no record would replace a database with an empty one.
  if (result.individuals == 0 && result.families == 0) {
    // Both counts must be 0 for this; a file with families but no individuals is still imported.
    throw ConversionError(file + " holds no individuals or families (no INDI or FAM record): " +
                          "nothing is imported");
  }
  // A stop requested during the conversion takes effect here, before the database is written.
  platform::check_interrupt();
  write_database(result.database, dir, force, notices_to(err));

  // One function writes both the screen summary and the report file, so that the two differ in the
  // message limit alone. It reads `gedcom` and `result` by reference, and both live to the end of
  // the command.
  const auto print = [&](std::ostream& to, std::size_t limit) {
    print_warnings(to, result.report);
    to << "Imported " << file << " into " << dir << " (" << gedcom.description() << ")\n";
    to << "  individuals:  " << result.individuals << " (" << result.individual_numbering << ")\n";
    to << "  families:     " << result.families << " (" << result.family_numbering << ")\n";
    to << "  texts stored: " << result.texts << '\n';
    print_report(to, result.report, limit, command.report);
  };
  // The summary comes before the report file, so the user sees what was imported even if that file
  // then fails.
  print(out, 50);
  try {
    write_report_file(command, print);
  } catch (const ConversionError& e) {
    // By now the database is in place. The message says so, lest the user take the failure for
    // that of the whole import.
    throw ConversionError(dir + " is written, but its report is not: " + e.what());
  }
  return 0;
}

// Holds the directory's lock while the records are turned into GEDCOM, and sends the text piece by
// piece to the standard output or to a file. Both ways fill the same `result`, from which the
// summary and the report are made.
int export_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const SourceAndTarget command = source_and_target(args);
  if (platform::answer_info_request(command.info, "paf-gedcom", help_text, out)) return 0;
  if (command.names.size() != 2) {
    throw platform::UsageError("export needs a database directory and a GEDCOM file");
  }
  const bool force = command.force;
  const std::string& dir = command.names[0];
  const std::string& file = command.names[1];
  // As in import_command, the report file is checked before the database is read or the GEDCOM
  // file written.
  if (!command.report.empty()) check_output_file(command.report, force);
  platform::DirectoryLock lock;  // a reader's, for the run
  const paf::Database db = read_database(dir, notices_to(err), &lock);
  const std::string date = today_as_gedcom_date();
  ExportResult result;
  if (file == "-") {
    // Ends at the first write nobody takes (a pipe whose reader has gone).
    result = export_gedcom(db, date, [&out](std::string_view text) {
      if (!(out << text)) platform::check_written(out);
    });
    // Checks once more after the last piece, since a write the stream had accepted may still fail
    // on its way out.
    platform::check_written(out);
  } else {
    // The export runs inside the callback, so `result` is filled by the time write_output_file
    // returns.
    write_output_file(file, force, [&](platform::FileSink& sink) {
      result = export_gedcom(db, date, [&sink](std::string_view text) {
        platform::check_interrupt();  // a stop removes the unfinished file
        sink.write(text);
      });
    });
  }
  // With "-" as the file this summary is not shown, but it still goes to the file of --report if
  // one is named.
  const auto print = [&](std::ostream& to, std::size_t limit) {
    to << "Exported " << dir << " into " << file << '\n';
    to << "  individuals: " << result.individuals << '\n';
    to << "  families:    " << result.families << '\n';
    print_report(to, result.report, limit, command.report);
  };
  // The GEDCOM text itself is on the standard output then.
  if (file != "-") print(out, 50);
  try {
    write_report_file(command, print);
  } catch (const ConversionError& e) {
    // The GEDCOM text is complete at this point, and the message keeps that apart from the failed
    // report.
    throw ConversionError(file + " is written, but its report is not: " + e.what());
  }
  return 0;
}

// The database `index` lists: a directory's, or a GEDCOM file's imported in memory (nothing
// is written); the import's warnings (a file cut short) go to `err`.
paf::Database database_to_index(const std::string& path, std::ostream& err,
                                platform::DirectoryLock& lock) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  // A path that does not exist is treated as a database directory, so its error is the one
  // read_database gives. Whatever else exists is read as GEDCOM.
  if (std::filesystem::is_directory(status) || !std::filesystem::exists(status)) {
    return read_database(path, notices_to(err), &lock);
  }
  // The lock stays unused on this path, as no database directory is opened. A file without records
  // is not refused as in import_command: nothing can be overwritten, and the list shows counts of
  // 0.
  const GedcomFile gedcom(read_input_file(path));
  const ImportResult result = import_gedcom(gedcom);
  print_warnings(err, result.report);
  return result.database.database();
}

// Lists a database on `out`, while notices, import warnings and damage go to `err`, so that the
// list can be redirected without them. The family line is checked in two parts: the options before
// the database is opened, the roots after it.
int index_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> dirs;
  IndexOrder order = IndexOrder::kName;
  paf::LineRequest line;
  std::vector<platform::Option> options = {{"--sort", true, [&](const std::string& sort) {
                                              if (sort == "name") {
                                                order = IndexOrder::kName;
                                              } else if (sort == "rin") {
                                                order = IndexOrder::kNumber;
                                              } else {
                                                throw platform::UsageError(
                                                    "--sort takes name or rin, not " + sort);
                                              }
                                            }}};
  // The line options join --sort in one table, so that a single reading handles them in whatever
  // order they are typed. Their callbacks write into `line`, which must stay alive until then.
  for (platform::Option& option : paf_convert::line_options(line))
    options.push_back(std::move(option));
  const platform::InfoRequest info =
      platform::read_options(args, options, [&](const std::string& dir) { dirs.push_back(dir); });
  if (platform::answer_info_request(info, "paf-gedcom", help_text, out)) return 0;
  if (dirs.empty()) throw platform::UsageError("index needs a database directory");
  if (dirs.size() > 1) throw platform::UsageError("index takes one directory");
  // Needs no database, so a wrong combination is refused before a lock is taken or a file is
  // imported.
  paf_convert::check_line_options(line);
  platform::DirectoryLock lock;  // a reader's, for the run
  const paf::Database db = database_to_index(dirs[0], err, lock);
  // Stays empty when no line is asked for, and name_index then lists everybody.
  std::optional<paf::FamilyLine> kept;
  if (line.any()) {
    // Must come before family_line, which starts from these roots; a RIN beyond the database
    // becomes a usage error here.
    paf_convert::check_line_roots(db, line);
    kept = paf::family_line(db, line);
    // Damage met while following the line is reported without ending the command, and the list is
    // still printed.
    for (const std::string& damage : paf::damage_report(kept->damage)) {
      err << "paf-gedcom: family line: " << damage << '\n';
    }
  }
  out << name_index(db, order, kept);
  // Without this check, a full disk or a closed pipe could pass for success.
  platform::check_written(out);
  return 0;
}

}  // namespace

// Takes the arguments without the program's name and returns the exit status. An empty command
// line is answered before run_reporting, with the short usage text instead of an error message.
int run_paf_gedcom(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
  if (arguments.empty()) {
    err << kUsage << kTryHelp;
    return platform::kStatusUsage;
  }
  return platform::run_reporting(
      "paf-gedcom",
      [&] {
        const std::string& command = arguments[0];
        // Leaves out the command word, so that the first name a command collects is its own first
        // operand.
        const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        if (command == "import") return import_command(rest, out, err);
        if (command == "export") return export_command(rest, out, err);
        if (command == "index") return index_command(rest, out, err);
        // Else -h, --help (or help), --version, an option that is not known, or a mistyped
        // command.
        const platform::InfoRequest info =
            command == "help" ? platform::InfoRequest::kHelp
                              : platform::read_options({command}, {}, [](const std::string&) {});
        // A mistyped word such as "imprt" is passed to the callback that does nothing, which
        // leaves no request to answer, so it is reported as unknown. Arguments after the first are
        // not looked at: "help import" shows the general help.
        if (!platform::answer_info_request(info, "paf-gedcom", help_text, out)) {
          throw platform::UsageError("unknown command " + command);
        }
        return platform::kStatusDone;
      },
      err);
}

}  // namespace paf_convert
