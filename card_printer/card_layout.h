#pragma once
// The layout of a card: what a record's cards say, as a compact list of card lines in their
// printer bytes and the marks where the card printer tests whether the card is full. A layout
// is a pure function of the database, the settings, the rules and the record; it says nothing
// about pauses, autofeed lines, card ends or overflow prompts, which the output adds as it
// plays the layout (card_output.h). So the layouts of the next records of a list or range can
// be made on other threads while the current one is printed.
//
// Making a layout:
//     layout.begin(heading);              // a record's first card begins
//     layout.line({piece, piece, ...});   // a card line: left offset, the pieces, CR LF
//     layout.blank();                     // CR LF alone
//     if (!layout.room(RoomTest::kListLine)) break;  // the card may be full here
//     layout.section_rule(rule);          // the rule repeated on continuation cards
//     layout.end();                       // the record's last card ends
// room() answers whether the record still prints: always true for a layout made ahead; for a
// layout that is printed as it is made (a RoomWatcher attached) it plays what came so far,
// overflow step included, and answers false once the user answered I.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace card_printer {

// Where the card is full: before a list line, when the card holds its length minus 2 lines;
// before the children's section of the individual card, when it holds its length minus 5 or
// more.
enum class RoomTest : std::uint8_t { kListLine, kChildrenSection };

class CardLayout;

// Prints a layout while it is made: at each room mark it gets the layout made so far.
class RoomWatcher {
 public:
  virtual ~RoomWatcher() = default;
  // Plays `layout`, clears it and answers whether the record still prints.
  virtual bool at_room(CardLayout& layout) = 0;
};

class CardLayout {
 public:
  enum class Kind : std::uint8_t { kBegin, kLines, kRoom, kSectionRule, kEnd };
  // One step. Steps cover the bytes one after another: a step's bytes run from the previous
  // step's end to its own. kBegin holds the heading of continuation cards, kLines `lines`
  // card lines or blank lines ready to send, kSectionRule the rule text (empty: none).
  struct Item {
    Kind kind;
    RoomTest test;
    std::uint32_t lines;
    std::size_t end;
  };

  explicit CardLayout(long left_offset = 0) : left_offset_(left_offset) {}

  void set_left_offset(long columns) { left_offset_ = columns; }
  // A layout past this many bytes stops (room() answers false, over_limit() is true), so a
  // record of damaged data with millions of lines never fills memory. 0: no limit.
  void set_limit(std::size_t bytes) { limit_ = bytes; }
  void watch(RoomWatcher* watcher) { watcher_ = watcher; }

  void begin(std::string_view heading);
  void line(std::initializer_list<std::string_view> pieces);
  void blank();
  bool room(RoomTest test);
  void section_rule(std::string_view rule);
  void end();

  // True once room() answered false: the layout of this record is to stop.
  bool stopped() const { return stopped_; }
  bool over_limit() const { return over_limit_; }

  const std::vector<Item>& items() const { return items_; }
  std::size_t byte_count() const { return bytes_.size(); }
  // The bytes of item i.
  std::string_view bytes_of(std::size_t i) const;

  // Empties the layout, keeping its memory.
  void clear();
  // Drops every item from `item` on (the bytes with them).
  void truncate(std::size_t item);

 private:
  void add(Kind kind, RoomTest test = RoomTest::kListLine);

  std::string bytes_;
  std::vector<Item> items_;
  long left_offset_ = 0;
  std::size_t limit_ = 0;
  RoomWatcher* watcher_ = nullptr;
  bool stopped_ = false;
  bool over_limit_ = false;
};

}  // namespace card_printer
