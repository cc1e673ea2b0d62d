#include "card_batch/zeb_cards_program.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "card_batch/batch_command_line.h"
#include "card_batch/card_adapter.h"
#include "card_batch/card_list.h"
#include "card_batch/card_source.h"
#include "card_batch/preview_output.h"
#include "card_batch/printer_codes.h"
#include "card_batch/progress_meter.h"
#include "card_batch/raw_output.h"
#include "card_preview/card_renderer.h"
#include "card_printer/card_form.h"
#include "card_printer/option_file.h"
#include "card_printer/options.h"
#include "paf/family_line.h"
#include "platform/dos_path.h"
#include "platform/error_stop.h"
#include "platform/exit_status.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "platform/option_table.h"
#include "platform/program_shell.h"

namespace card_batch {
namespace {

// The card form and box characters of zeb for the option codes: the codes as zeb reads them
// after a data path, merged with line 1 of ZEB.CFG with --config. (The pause flag does not
// matter: nobody is asked.)
struct CardLook {
  card_printer::CardForm form;
  card_printer::BoxCharacters box;
};

// The raw stream's look is zeb's, byte for byte. The preview's is the same except that its
// frames are drawn with line drawing (as G N) unless the codes say how to draw them: line
// drawing always works in a PDF or an image.
struct CardLooks {
  CardLook raw;
  CardLook preview;
  bool same = true;
};

CardLooks card_looks(const BatchCommand& command, const std::filesystem::path& current_dir) {
  // The SOURCE takes the place of zeb's data path, so the codes are read as they are after one.
  const std::string line =
      card_printer::normalise_command_line("<> " + command.option_codes.value_or(""));
  std::string option_string = line;
  std::string replacement_characters = card_printer::kInitialReplacementCharacters;
  if (command.config) {
    const std::filesystem::path path =
        platform::find_dos_name(current_dir, card_printer::kOptionFileName);
    const std::optional<card_printer::OptionFileContent> content =
        card_printer::read_option_file(path);
    if (!content) {
      throw platform::ErrorStop("--config: " + path.string() +
                                " is missing or has fewer than two lines");
    }
    // As zeb: replacement characters shorter than eight are not used.
    if (content->replacement_characters.size() >= 8) {
      replacement_characters = content->replacement_characters;
    }
    option_string = card_printer::merge_option_string(line, content->option_string);
  }
  CardLooks looks;
  looks.raw.form =
      card_printer::resolve_card_form(card_printer::parse_option_string(option_string));
  looks.raw.box = card_printer::choose_box_characters(looks.raw.form, replacement_characters);
  looks.preview = looks.raw;
  const bool frames_chosen = option_string.find('G', option_string.find('>')) != std::string::npos;
  if (!frames_chosen && !looks.raw.form.line_drawing) {
    looks.preview.form.line_drawing = true;
    looks.preview.box =
        card_printer::choose_box_characters(looks.preview.form, replacement_characters);
    looks.same = false;
  }
  return looks;
}

constexpr const char* kNoSetupCodesWarning =
    "zeb-cards: no printer codes (no ESCGEN.ZEB here, no --setup): a dot-matrix printer prints "
    "the cards in its normal width and cuts them off; write the codes with escgen (for an "
    "Epson 27 15 27 48, then 27 64)\n";

// The printer stream to the raw output and to the preview, each with its own printer codes.
class StreamTee : public platform::PrinterChannel {
 public:
  StreamTee(platform::PrinterChannel* raw, PreviewOutput* preview, std::function<void()> written)
      : raw_(raw), preview_(preview), written_(std::move(written)) {}
  void write(std::string_view bytes) override {
    // Every card's bytes come through here on the printing thread, so a stop signal ends the
    // run within one card, and the progress bar is drawn from here.
    platform::check_interrupt();
    if (raw_) raw_->write(bytes);
    if (preview_) preview_->write(bytes);
    written_();
  }
  void flush() override {
    if (raw_) raw_->flush();
  }

 private:
  platform::PrinterChannel* raw_;
  PreviewOutput* preview_;
  std::function<void()> written_;
};

std::string plural(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

int run(const BatchCommand& command, const BatchEnvironment& env) {
  const CardLooks looks = card_looks(command, env.current_dir);
  const CodeFiles codes = read_code_files(command.setup_file, command.reset_file, env.current_dir);
  // Outputs that may not be replaced are refused before any work.
  if (command.output) check_output_path(*command.output, command.force);
  if (command.report) check_output_path(*command.report, command.force);
  std::optional<PreviewOutput> preview;
  if (command.pdf_path || command.png_prefix) {
    preview.emplace(command.pdf_path, command.png_prefix, looks.preview.form, command.paper,
                    command.force);
  }
  // --quiet leaves nothing but errors: the report of a GEDCOM import goes nowhere too.
  std::ostream quiet(nullptr);
  std::ostream& report = command.quiet ? quiet : env.err;
  // What the database's lock and journal say is said also then: a wait, a replacement ended.
  const CardSource source = open_card_source(command.source, env.current_dir, report, env.err,
                                             command.report.value_or(""));
  if (command.report && !source.imported) {
    throw platform::ErrorStop("--report: " + command.source +
                              " is a PAF 2 data directory; only a GEDCOM file has a "
                              "conversion report");
  }
  CardChoice choice{command.people, command.marriages, std::nullopt, command.line, command.order};
  if (command.surname) choice.surname = surname_for_filing(*command.surname);
  const CardList cards = choose_cards(source.db, choice);
  if (!command.quiet) {
    for (const std::string& damage : paf::damage_report(cards.line_damage)) {
      env.err << "zeb-cards: family line: " << damage << "\n";
    }
  }
  // Whatever the output, a run that would print nothing is told so and makes no file.
  if (cards.size() == 0) {
    throw platform::ErrorStop("no cards to print: the selection keeps no record of " +
                              source.description);
  }
  if (command.output && codes.setup_missing && !command.quiet) {
    env.err << kNoSetupCodesWarning << std::flush;
  }

  std::uint64_t continuation = 0;
  // The cards in one look, to the raw stream or the preview or both.
  const auto print_cards = [&](const CardLook& look, platform::PrinterChannel* raw,
                               PreviewOutput* to_preview) {
    ProgressMeter meter(env.err, env.err_is_terminal && !command.quiet, env.err_columns);
    // A message that stops the run starts on a line of its own, not behind the bar.
    struct BarRemovedOnFailure {
      ProgressMeter& meter;
      ~BarRemovedOnFailure() {
        if (std::uncaught_exceptions() > 0) meter.finish();
      }
    } bar_removed{meter};
    // Records are counted as they are taken to be laid out (on this thread, a little ahead of
    // their printing), continuation cards as they are printed.
    std::uint64_t taken = 0;
    const CardAdapter* adapter_printing = nullptr;
    const auto progress = [&] {
      const std::uint64_t more = adapter_printing ? adapter_printing->continuation_cards() : 0;
      meter.update(taken + more, cards.size() + more);
    };
    StreamTee tee(raw, to_preview, progress);
    CardAdapter adapter(look.form, look.box, source.db, tee);
    adapter_printing = &adapter;
    if (raw) raw->write(codes.raw.setup);
    if (to_preview) to_preview->write(codes.preview.setup);
    const std::function<void()> on_taken = [&taken] { ++taken; };
    adapter.print_individuals(cards.people, on_taken);
    adapter.print_marriages(cards.marriages, on_taken);
    platform::check_interrupt();
    if (raw) raw->write(codes.raw.reset);
    if (to_preview) to_preview->write(codes.preview.reset);
    progress();
    meter.finish();
    continuation = adapter.continuation_cards();
  };
  PreviewOutput* const to_preview = preview ? &*preview : nullptr;
  std::uint64_t bytes = 0;
  if (command.output) {
    bytes = write_raw_stream(*command.output, command.force, [&](platform::PrinterChannel& raw) {
      // The preview is drawn in the same printing when it looks the same, else after it.
      print_cards(looks.raw, &raw, looks.same ? to_preview : nullptr);
      if (to_preview && !looks.same) print_cards(looks.preview, nullptr, to_preview);
    });
  } else {
    print_cards(looks.preview, nullptr, to_preview);
  }
  std::size_t sheets = 0;
  if (preview) {
    preview->finish();
    sheets = preview->sheets();
  }
  if (command.report) {
    write_raw_stream(*command.report, command.force,
                     [&](platform::PrinterChannel& channel) { channel.write(source.full_report); });
  }

  if (!command.quiet) {
    std::string summary = "zeb-cards: " + plural(cards.size() + continuation, "card", "cards") +
                          " (" + plural(continuation, "continuation card", "continuation cards") +
                          ") from " + source.description;
    if (command.output) summary += "; " + plural(bytes, "byte", "bytes") + " to " + *command.output;
    if (command.pdf_path)
      summary += "; " + plural(sheets, "page", "pages") + " to " + *command.pdf_path;
    if (command.png_prefix) {
      summary += "; " + plural(preview->cards(), "image", "images") + " " + *command.png_prefix +
                 "-NNN.png";
    }
    env.err << summary << "\n";
  }
  return 0;
}

}  // namespace

int run_zeb_cards(const std::vector<std::string>& arguments, const BatchEnvironment& env) {
  return platform::run_reporting(
      "zeb-cards",
      [&] {
        const BatchCommand command = parse_batch_command_line(arguments);
        if (platform::answer_info_request(command.info, "zeb-cards", batch_usage, env.out)) {
          return platform::kStatusDone;
        }
        try {
          return run(command, env);
        } catch (const platform::Interrupted&) {
          env.err << "\nzeb-cards: stopped; no output was written\n";
          throw;
        }
      },
      env.err);
}

}  // namespace card_batch
