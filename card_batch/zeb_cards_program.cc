#include "card_batch/zeb_cards_program.h"

#include <functional>
#include <memory>
#include <optional>

#include "card_batch/batch_command_line.h"
#include "card_batch/batch_error.h"
#include "card_batch/card_adapter.h"
#include "card_batch/card_list.h"
#include "card_batch/card_source.h"
#include "card_batch/preview_output.h"
#include "card_batch/printer_codes.h"
#include "card_batch/progress_meter.h"
#include "card_batch/raw_output.h"
#include "card_preview/card_renderer.h"
#include "card_printer/option_file.h"
#include "card_printer/options.h"
#include "platform/dos_path.h"
#include "platform/error_stop.h"
#include "platform/files.h"
#include "platform/interrupt.h"

namespace card_batch {
namespace {

// The card settings and box characters of zeb for the option codes: the codes as zeb reads
// them after a data path, merged with line 1 of ZEB.CFG with --config.
struct CardLook {
  card_printer::CardSettings settings;
  card_printer::BoxCharacters box;
};

CardLook card_look(const BatchCommand& command, const std::filesystem::path& current_dir) {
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
      throw BatchError("--config: " + path.string() + " is missing or has fewer than two lines");
    }
    // As zeb: replacement characters shorter than eight are not used.
    if (content->replacement_characters.size() >= 8) {
      replacement_characters = content->replacement_characters;
    }
    option_string = card_printer::merge_option_string(line, content->option_string);
  }
  CardLook look;
  look.settings = card_printer::parse_option_string(option_string);
  look.settings.pause = 'N';
  look.box = card_printer::choose_box_characters(look.settings, replacement_characters);
  return look;
}

// The printer stream to the raw output and to the preview, each with its own printer codes.
class StreamTee : public platform::PrinterChannel {
 public:
  StreamTee(platform::PrinterChannel* raw, PreviewOutput* preview) : raw_(raw), preview_(preview) {}
  void write(std::string_view bytes) override {
    // Every card's bytes come through here on the printing thread, so a stop signal ends the
    // run within one card.
    platform::check_interrupt();
    if (raw_) raw_->write(bytes);
    if (preview_) preview_->write(bytes);
  }
  void flush() override {
    if (raw_) raw_->flush();
  }

 private:
  platform::PrinterChannel* raw_;
  PreviewOutput* preview_;
};

std::string plural(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

int run(const BatchCommand& command, const BatchEnvironment& env) {
  const CardLook look = card_look(command, env.current_dir);
  const CodeFiles codes = read_code_files(command.setup_file, command.reset_file, env.current_dir);
  // Outputs that may not be replaced are refused before any work.
  if (command.output) check_output_path(*command.output, command.force);
  std::optional<PreviewOutput> preview;
  if (command.pdf_path || command.png_prefix) {
    preview.emplace(command.pdf_path, command.png_prefix, look.settings, command.force);
  }

  const CardSource source = open_card_source(command.source, env.current_dir, env.err);
  CardChoice choice{command.people, command.marriages, std::nullopt, command.line, command.order};
  if (command.surname) choice.surname = surname_for_filing(*command.surname);
  const CardList cards = choose_cards(source.db, choice);
  if (!command.quiet) {
    for (const std::string& damage : cards.line_damage) {
      env.err << "zeb-cards: family line: " << damage << "\n";
    }
  }
  // Whatever the output, a run that would print nothing is told so and makes no file.
  if (cards.size() == 0) {
    throw BatchError("no cards to print: the selection keeps no record of " + source.description);
  }

  ProgressMeter meter(env.err, cards.size(), env.err_is_terminal && !command.quiet);
  std::uint64_t continuation = 0;
  // The cards, to the raw stream (when there is one) and the preview (when there is one).
  const auto print_cards = [&](platform::PrinterChannel* raw) {
    StreamTee tee(raw, preview ? &*preview : nullptr);
    CardAdapter adapter(look.settings, look.box, source.db, tee);
    if (raw) raw->write(codes.raw.setup);
    if (preview) preview->write(codes.preview.setup);
    // The meter counts the cards taken to be laid out, a little ahead of their printing.
    const std::function<void()> taken = [&meter] { meter.advance(); };
    adapter.print_individuals(cards.people, taken);
    adapter.print_marriages(cards.marriages, taken);
    platform::check_interrupt();
    if (raw) raw->write(codes.raw.reset);
    if (preview) preview->write(codes.preview.reset);
    meter.finish();
    continuation = adapter.continuation_cards();
  };
  std::uint64_t bytes = 0;
  if (command.output) {
    bytes = write_raw_stream(*command.output, command.force,
                             [&](platform::PrinterChannel& raw) { print_cards(&raw); });
  } else {
    print_cards(nullptr);
  }
  std::size_t pages = 0;
  if (preview) pages = preview->finish();

  if (!command.quiet) {
    std::string summary = "zeb-cards: " + plural(cards.size() + continuation, "card", "cards") +
                          " (" + plural(continuation, "continuation card", "continuation cards") +
                          ") from " + source.description;
    if (command.output) summary += "; " + plural(bytes, "byte", "bytes") + " to " + *command.output;
    if (command.pdf_path)
      summary += "; " + plural(pages, "page", "pages") + " to " + *command.pdf_path;
    if (command.png_prefix)
      summary += "; " + plural(pages, "image", "images") + " " + *command.png_prefix + "-NNN.png";
    env.err << summary << "\n";
  }
  return 0;
}

}  // namespace

int run_zeb_cards(const std::vector<std::string>& arguments, const BatchEnvironment& env) {
  try {
    const BatchCommand command = parse_batch_command_line(arguments);
    if (command.help) {
      env.out << batch_usage();
      return 0;
    }
    if (command.version) {
      env.out << batch_version();
      return 0;
    }
    return run(command, env);
  } catch (const UsageError& error) {
    env.err << "zeb-cards: " << error.what() << "\nTry 'zeb-cards --help'.\n";
    return 2;
  } catch (const platform::Interrupted& stopped) {
    env.err << "\nzeb-cards: stopped; no output was written\n";
    return platform::status_for_signal(stopped.signal);
  } catch (const std::exception& error) {
    env.err << "zeb-cards: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace card_batch
