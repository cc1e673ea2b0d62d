// The terminal drawing: arbitrary changes to the screen model (prints of any bytes, cursor
// moves, colours, clears, tabs, zones, bells), drawn after some of them, then finished. The
// bytes the terminal was sent, shown by a real terminal emulator (libvterm), must show the
// model's last screen: every cell's character. The finish (which moves the cursor below the
// last text, where the shell's prompt goes, and may scroll the terminal) is run too, but not
// compared.
//
// Input layout: operation bytes, each with the arguments it reads:
//   0 print (one-byte length, bytes)  1 print_line  2 new_line  3 locate (row, column)
//   4 colours (foreground, background)  5 clear  6 tab_to (column)  7 next_zone  8 beep
//   9 draw
#include <sys/mman.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdint>
#include <string>

#include "dos/cp437.h"
#include "dos/screen.h"
#include "platform/terminal.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// What the emulator shows after `output`, row by row as UTF-8.
std::string shown(const std::string& output) {
  VTerm* vt = vterm_new(dos::kScreenRows, dos::kScreenColumns);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, output.data(), output.size());
  std::string text;
  for (int row = 0; row < dos::kScreenRows; ++row) {
    for (int column = 0; column < dos::kScreenColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      dos::append_utf8(text, cell.chars[0] ? cell.chars[0] : U' ');
    }
    text += '\n';
  }
  vterm_free(vt);
  return text;
}

std::string model(const dos::Screen& screen) {
  std::string text;
  for (int row = 1; row <= dos::kScreenRows; ++row) {
    for (int column = 1; column <= dos::kScreenColumns; ++column) {
      const unsigned char c = screen.cell(row, column).character;
      // The terminal shows control bytes and NUL as blanks.
      dos::append_utf8(text, c == 0 ? U' ' : dos::cp437_to_unicode(c));
    }
    text += '\n';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("terminal", MFD_CLOEXEC);
  if (fd < 0) fuzz::finding("no memory file");
  ftruncate(fd, 0);
  lseek(fd, 0, SEEK_SET);

  fuzz::FuzzInput input(data, size);
  dos::Screen screen;
  off_t drawn = 0;
  {
    platform::Terminal terminal(fd);
    while (!input.empty()) {
      switch (input.byte() % 10) {
        case 0:
          screen.print(input.short_text());
          break;
        case 1:
          screen.print_line();
          break;
        case 2:
          screen.new_line();
          break;
        case 3: {
          const int row = input.byte();
          screen.locate(row, input.byte());
          break;
        }
        case 4: {
          const int foreground = input.byte() % 16;
          screen.set_colors(foreground, input.byte() % 8);
          break;
        }
        case 5:
          screen.clear();
          break;
        case 6:
          screen.tab_to(input.byte());
          break;
        case 7:
          screen.next_zone();
          break;
        case 8:
          screen.beep();
          break;
        default:
          terminal.draw(screen);
          break;
      }
    }
    terminal.draw(screen);
    drawn = lseek(fd, 0, SEEK_END);
    terminal.finish(screen);
  }

  std::string output(static_cast<std::size_t>(drawn), '\0');
  if (pread(fd, output.data(), output.size(), 0) != static_cast<ssize_t>(output.size())) {
    fuzz::finding("cannot read the terminal output back");
  }
  fuzz::check(shown(output) == model(screen), "the terminal shows another screen than the model");
  return 0;
}
