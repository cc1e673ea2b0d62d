#include "paf_convert/paf_gedcom_command.h"

#include <cerrno>
#include <filesystem>
#include <iostream>

#include "basic/program_info.h"
#include "paf_convert/conversion_report.h"
#include "paf_convert/database_files.h"
#include "paf_convert/gedcom_export.h"
#include "paf_convert/gedcom_import.h"
#include "paf_convert/gedcom_reader.h"
#include "paf_convert/name_index.h"
#include "platform/exit_status.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "platform/option_table.h"
#include "platform/program_shell.h"
#include "platform/standard_output.h"

namespace paf_convert {
namespace {

constexpr const char* kUsage =
    "Usage: paf-gedcom import FILE.ged DIR [--force]\n"
    "       paf-gedcom export DIR FILE.ged [--force]\n"
    "       paf-gedcom index DIR|FILE.ged [--sort name|rin]\n";

constexpr const char* kTryHelp = "Try 'paf-gedcom --help'.\n";

std::string help_text() {
  return std::string(kUsage) +
         "Converts between a PAF 2 database (the files INDIV2.DAT, NAME2.DAT and MARR2.DAT\n"
         "of a directory, that zeb prints cards from) and GEDCOM, and lists its records.\n"
         "\n"
         "  import FILE.ged DIR   write the individuals and families of a GEDCOM 5.5,\n"
         "                        5.5.1 or 7 file (or a GEDZIP archive, .gdz) as a PAF 2\n"
         "                        database in DIR, and report what could not be carried\n"
         "    --force             replace the database files of a DIR that is not empty\n"
         "  export DIR FILE.ged   write the database in DIR as GEDCOM 5.5.1 in UTF-8\n"
         "                        (FILE.ged \"-\": standard output)\n"
         "    --force             replace an existing FILE.ged\n"
         "  index DIR|FILE.ged    list every RIN and MRIN with its names and date: the\n"
         "                        numbers to type at zeb's menu (a GEDCOM file is\n"
         "                        imported in memory, as zeb-cards reads it)\n"
         "    --sort name|rin     sorted by name (the default) or by number\n"
         "  -h, --help            show this text\n"
         "  --version             show the version\n"
         "\n"
         "Exit status: 0 success, 1 the conversion failed, 2 a wrong command line.\n"
         "The manual: " +
         std::string(basic::installed_manual_path()) + " and man paf-gedcom.\n";
}

std::string read_input_file(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    throw ConversionError("cannot read " + path + ": it is a directory");
  try {
    return platform::read_whole_stream(path, kGedcomFileSizeLimit);
  } catch (const platform::FileError& error) {
    std::string reason = error.reason();
    if (error.error() == EFBIG) reason += " (the limit for a GEDCOM file)";
    throw ConversionError("cannot read " + path + ": " + reason);
  }
}

// What the directory's lock and its journal have to say, on standard error.
paf::OpenNotices notices_to(std::ostream& err) {
  paf::OpenNotices notices;
  const auto say = [&err](const std::string& text) { err << "paf-gedcom: " << text << std::endl; };
  notices.waiting = say;
  notices.warning = say;
  notices.recovered = say;
  return notices;
}

// The command line of import and export: the names, and --force anywhere among them.
struct SourceAndTarget {
  platform::InfoRequest info = platform::InfoRequest::kNone;
  std::vector<std::string> names;
  bool force = false;
};

SourceAndTarget source_and_target(const std::vector<std::string>& args) {
  SourceAndTarget result;
  result.info = platform::read_options(
      args, {{"--force", false, [&](const std::string&) { result.force = true; }}},
      [&](const std::string& name) { result.names.push_back(name); });
  return result;
}

int import_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const SourceAndTarget command = source_and_target(args);
  if (platform::answer_info_request(command.info, "paf-gedcom", help_text, out)) return 0;
  if (command.names.size() != 2) {
    throw platform::UsageError("import needs a GEDCOM file and a directory");
  }
  const bool force = command.force;
  const std::string& file = command.names[0];
  const std::string& dir = command.names[1];

  const GedcomFile gedcom(read_input_file(file));
  ImportResult result = import_gedcom(gedcom);
  // A file that holds no record would replace a database with an empty one.
  if (result.individuals == 0 && result.families == 0) {
    throw ConversionError(file + " holds no individuals or families (no INDI or FAM record): " +
                          "nothing is imported");
  }
  platform::check_interrupt();
  write_database(result.database, dir, force, notices_to(err));

  print_warnings(out, result.report);
  out << "Imported " << file << " into " << dir << " (" << gedcom.description() << ")\n";
  out << "  individuals:  " << result.individuals << " (" << result.individual_numbering << ")\n";
  out << "  families:     " << result.families << " (" << result.family_numbering << ")\n";
  out << "  texts stored: " << result.texts << '\n';
  print_report(out, result.report);
  return 0;
}

int export_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const SourceAndTarget command = source_and_target(args);
  if (platform::answer_info_request(command.info, "paf-gedcom", help_text, out)) return 0;
  if (command.names.size() != 2) {
    throw platform::UsageError("export needs a database directory and a GEDCOM file");
  }
  const bool force = command.force;
  const std::string& dir = command.names[0];
  const std::string& file = command.names[1];
  platform::DirectoryLock lock;  // a reader's, for the run
  const paf::Database db = read_database(dir, notices_to(err), &lock);
  const std::string date = today_as_gedcom_date();
  if (file == "-") {
    // Ends at the first write nobody takes (a pipe whose reader has gone).
    export_gedcom(db, date, [&out](std::string_view text) {
      if (!(out << text)) platform::check_written(out);
    });
    platform::check_written(out);
    return 0;
  }
  ExportResult result;
  write_output_file(file, force, [&](platform::FileSink& sink) {
    result = export_gedcom(db, date, [&sink](std::string_view text) {
      platform::check_interrupt();  // a stop removes the unfinished file
      sink.write(text);
    });
  });
  out << "Exported " << dir << " into " << file << '\n';
  out << "  individuals: " << result.individuals << '\n';
  out << "  families:    " << result.families << '\n';
  print_report(out, result.report);
  return 0;
}

// The database `index` lists: a directory's, or a GEDCOM file's imported in memory (nothing
// is written); the import's warnings (a file cut short) go to `err`.
paf::Database database_to_index(const std::string& path, std::ostream& err,
                                platform::DirectoryLock& lock) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status) || !std::filesystem::exists(status)) {
    return read_database(path, notices_to(err), &lock);
  }
  const GedcomFile gedcom(read_input_file(path));
  const ImportResult result = import_gedcom(gedcom);
  print_warnings(err, result.report);
  return result.database.database();
}

int index_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> dirs;
  IndexOrder order = IndexOrder::kName;
  const platform::InfoRequest info = platform::read_options(
      args,
      {{"--sort", true,
        [&](const std::string& sort) {
          if (sort == "name") {
            order = IndexOrder::kName;
          } else if (sort == "rin") {
            order = IndexOrder::kNumber;
          } else {
            throw platform::UsageError("--sort takes name or rin, not " + sort);
          }
        }}},
      [&](const std::string& dir) { dirs.push_back(dir); });
  if (platform::answer_info_request(info, "paf-gedcom", help_text, out)) return 0;
  if (dirs.empty()) throw platform::UsageError("index needs a database directory");
  if (dirs.size() > 1) throw platform::UsageError("index takes one directory");
  platform::DirectoryLock lock;  // a reader's, for the run
  out << name_index(database_to_index(dirs[0], err, lock), order);
  platform::check_written(out);
  return 0;
}

}  // namespace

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
        const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        if (command == "import") return import_command(rest, out, err);
        if (command == "export") return export_command(rest, out, err);
        if (command == "index") return index_command(rest, out, err);
        // Else -h, --help (or help), --version, an option that is not known, or a mistyped
        // command.
        const platform::InfoRequest info =
            command == "help" ? platform::InfoRequest::kHelp
                              : platform::read_options({command}, {}, [](const std::string&) {});
        if (!platform::answer_info_request(info, "paf-gedcom", help_text, out)) {
          throw platform::UsageError("unknown command " + command);
        }
        return platform::kStatusDone;
      },
      err);
}

}  // namespace paf_convert
