// The web host.
//
// For: running Kelvora in a browser page, compiled to WebAssembly with Asyncify. Every call
// into the page goes to the `host` object the page gave the module (web/host.js). Waiting is
// never busy: a query that finds no input awaits the next input event, with no timeout of its
// own; a wait awaits its end or input; the browser paints meanwhile. Tones are handed over
// with their stamps; the page schedules them on the audio clock, so the program only has to
// run ahead of real time, not keep it to the millisecond.
//
// Depends on: emscripten (EM_JS, EM_ASYNC_JS with Asyncify) and web/host.js.
//
// Cannot: move the real pointer (the program's moves affect only our drawn cursor); end the
// page. The page's input handlers only queue events; nothing here runs inside them.
#include "platform/hosts/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "platform/buttons.h"
#include "platform/keys_table.h"
#include "platform/mouse_driver.h"
#include "platform/peg_marks.h"
#include "platform/rgba.h"
#include "platform/sharp_scaler.h"
#include "platform/speaker_cone.h"
#include "platform/speaker_timing.h"

// clang-format off
EM_JS(int, kelvora_js_open_display, (int width, int height, const void* cursor, int cursor_width,
                                    int cursor_height, const void* shapes, int shapes_size,
                                    int marks_on), {
  const arrow = new ImageData(new Uint8ClampedArray(
      HEAPU8.slice(cursor, cursor + cursor_width * cursor_height * 4).buffer), cursor_width);
  return Module.host.openDisplay(width, height, arrow, HEAP8.slice(shapes, shapes + shapes_size),
                                 marks_on !== 0) ? 1 : 0;
});
EM_JS(void, kelvora_js_close_display, (), { Module.host.closeDisplay(); });
EM_JS(void, kelvora_js_show_screen, (int width, int height), {
  Module.host.showScreen(width, height);
});
// The pixels of the picture that changed, a width x height rectangle at x, y, and the pegs the
// whole picture shows (platform/frame.h, PegMark: x, y and radius as 16 bits, the colour number
// in the low byte of a fourth).
EM_JS(void, kelvora_js_show_picture, (const void* rgba, int x, int y, int width, int height,
                                      const void* pegs, int count), {
  Module.host.showPicture(HEAPU8.subarray(rgba, rgba + width * height * 4), x, y, width, height,
                          HEAP16.slice(pegs >> 1, (pegs >> 1) + count * 4));
});
EM_JS(void, kelvora_js_show_cursor, (int visible, int x, int y), {
  Module.host.showCursor(visible != 0, x, y);
});
EM_JS(int, kelvora_js_next_event, (int* fields, int field_count), {
  const event = Module.host.nextEvent();
  if (!event) return 0;
  if (event.name !== undefined) {  // a key's name, a character a field, then a 0
    const name = event.name.slice(0, field_count - 1);
    for (let i = 0; i < name.length; ++i) HEAP32[(fields >> 2) + i] = name.charCodeAt(i);
    HEAP32[(fields >> 2) + name.length] = 0;
    return event.kind;
  }
  HEAP32[fields >> 2] = event.x;
  HEAP32[(fields >> 2) + 1] = event.y;
  HEAP32[(fields >> 2) + 2] = event.buttons;
  return event.kind;
});
EM_ASYNC_JS(void, kelvora_js_wait_for_input, (double milliseconds), {
  await Module.host.waitForInput(milliseconds);
});
EM_JS(void, kelvora_js_tone, (double at_micros, double hz), { Module.host.tone(at_micros, hz); });
EM_JS(double, kelvora_js_speaker_rate, (), { return Module.host.speakerRate(); });
// Five coefficients a section: b0, b1, b2, a1, a2 (a0 is 1).
EM_JS(void, kelvora_js_speaker_shape, (const double* coefficients, int count), {
  Module.host.speakerShape(HEAPF64.slice(coefficients >> 3, (coefficients >> 3) + 5 * count));
});
// The speaker's timing every host shares (platform/speaker_timing.h), for the page's clock.
EM_JS(void, kelvora_js_speaker_timing, (double lead_micros, double fresh_micros, double level), {
  Module.host.speakerTiming(lead_micros, fresh_micros, level);
});
EM_JS(int, kelvora_js_has_pointing_device, (), { return Module.host.hasPointingDevice() ? 1 : 0; });
EM_JS(void, kelvora_js_console_write, (const char* text, int length), {
  Module.host.consoleWrite(UTF8ToString(text, length));
});
EM_JS(void, kelvora_js_error_write, (const char* text, int length), {
  Module.host.errorWrite(UTF8ToString(text, length));
});
EM_ASYNC_JS(int, kelvora_js_read_keys, (int* keys, int capacity, double milliseconds), {
  const typed = await Module.host.readKeys(milliseconds, capacity);
  typed.forEach((key, i) => { HEAP32[(keys >> 2) + i] = key; });
  return typed.length;
});
EM_JS(void, kelvora_js_ended, (int status), { Module.host.ended(status); });
EM_JS(void, kelvora_js_say, (const char* text, int length), {
  Module.host.say(UTF8ToString(text, length));
});
// The board's rated lines, one a line: the line's number, guess and rating parted by tabs.
EM_JS(void, kelvora_js_show_board, (const char* text, int length), {
  Module.host.showBoard(UTF8ToString(text, length));
});
// clang-format on

namespace kelvora::platform {

namespace {

// The kinds of event the page queues (web/host.js).
constexpr int kNoEvent = 0;
constexpr int kPointer = 1;     // the pointer at x, y with these buttons held
constexpr int kReleaseAll = 2;  // cancelled, capture lost or window blurred
constexpr int kContact = 3;     // a touch or pen comes down at x, y: there, moved or not
constexpr int kKey = 4;         // a key of the keys table, by its name

constexpr double kUntilInput = -1;  // a wait for input that only input ends
constexpr int kKeysAtOnce = 64;     // keys taken from the page at one read at most
// Waits need not end on time: the page places every tone on the audio clock by its stamp, so
// a program running ahead of real time is still heard on time. A wait returns at once while
// its end is at most kMaxAhead ahead of real time; past that it sleeps until its end is
// kResumeAhead ahead, and the program runs on in steps of about 25 ms.
constexpr Micros kMaxAhead = 50'000;
constexpr Micros kResumeAhead = 25'000;

}  // namespace

// The cone's sections are made here for the page's own sample rate; the square needs none.
// The page's tone clock gets the timing and level of every host.
WebHost::WebHost(HostSettings settings) : settings_(std::move(settings)) {
  std::array<double, 5 * kConeSections> coefficients{};
  int count = 0;
  const double rate = kelvora_js_speaker_rate();
  if (settings_.speaker == SpeakerModel::cone && rate > 0)
    for (const Biquad& s : cone_sections(rate)) {
      double* section = coefficients.data() + 5 * count++;
      section[0] = s.b0, section[1] = s.b1, section[2] = s.b2, section[3] = s.a1, section[4] = s.a2;
    }
  kelvora_js_speaker_shape(coefficients.data(), count);
  kelvora_js_speaker_timing(kToneLatency, kFreshAnchorAfter, kSquarePeak / 32767.0);
}

bool WebHost::open_display(int width, int height) {
  constexpr auto cursor = cursor_rgba();
  const std::span<const std::int8_t> shapes = mark_shape_table();
  display_open_ = kelvora_js_open_display(width, height, cursor.data(), kCursorWidth, kCursorHeight,
                                          shapes.data(), static_cast<int>(shapes.size()),
                                          settings_.symbols ? 1 : 0) != 0;
  shown_any_ = false;
  shown_pixels_.clear();
  shown_screen_ = ShownScreen::graphics;
  screen_width_ = width;
  screen_height_ = height;
  cursor_x_ = cursor_y_ = -1;
  return display_open_;
}

void WebHost::close_display() {
  if (!display_open_) return;
  display_open_ = false;
  kelvora_js_close_display();
}

// The text screen shows whenever graphics are off, before and after them; graphics while the
// display is open.
void WebHost::present(const Frame& frame) {
  if (frame.pixels == nullptr) return;
  if (frame.screen == ShownScreen::graphics && !display_open_) return;
  if (frame.screen != shown_screen_ || frame.width != screen_width_ ||
      frame.height != screen_height_) {
    shown_screen_ = frame.screen;
    screen_width_ = frame.width;
    screen_height_ = frame.height;
    shown_any_ = false;
    shown_pixels_.clear();
    kelvora_js_show_screen(frame.width, frame.height);
  }
  if (shown_any_ && frame.version == shown_version_) return;
  shown_any_ = true;
  shown_version_ = frame.version;

  // A new version may change only the cursor: only the pixels that differ are sent, as the
  // desktop window draws only those (all of them on a new screen or palette).
  const auto count = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
  PixelRect changed{0, 0, frame.width, frame.height};
  if (shown_pixels_.size() == count && *frame.palette == shown_palette_)
    changed = changed_rect(shown_pixels_.data(), frame.pixels, frame.width, frame.height);
  if (!changed.empty()) {
    if (shown_pixels_.size() != count) shown_pixels_.resize(count);
    for (int y = changed.y; y < changed.y + changed.h; ++y) {
      const auto at = static_cast<std::size_t>(y) * frame.width + changed.x;
      std::copy_n(frame.pixels + at, changed.w, shown_pixels_.begin() + at);
    }
    shown_palette_ = *frame.palette;
    const auto colors = rgba_palette(shown_palette_);
    rgba_.resize(static_cast<std::size_t>(changed.w) * static_cast<std::size_t>(changed.h));
    for (int y = 0; y < changed.h; ++y)
      frame_row_to_rgba(frame, colors, changed.x, changed.y + y, changed.w,
                        rgba_.data() + static_cast<std::size_t>(y) * changed.w);
    // The page draws the pegs' marks over the picture at the canvas's own resolution, while
    // they are on. They follow the pixels, so they change only with them.
    static_assert(sizeof(PegMark) == 8);
    kelvora_js_show_picture(rgba_.data(), changed.x, changed.y, changed.w, changed.h,
                            frame.marks.data(), static_cast<int>(frame.marks.size()));
  }
  if (frame.cursor_visible != cursor_visible_ || frame.cursor_x != cursor_x_ ||
      frame.cursor_y != cursor_y_) {
    cursor_visible_ = frame.cursor_visible;
    cursor_x_ = frame.cursor_x;
    cursor_y_ = frame.cursor_y;
    kelvora_js_show_cursor(cursor_visible_, cursor_x_, cursor_y_);
  }
}

bool WebHost::deliver_input(MouseDriver& mouse) {
  bool any = false;
  std::array<int, 16> fields{};  // x, y, buttons; or a key's name
  for (;;) {
    const int kind = kelvora_js_next_event(fields.data(), static_cast<int>(fields.size()));
    switch (kind) {
      case kNoEvent:
        return any;
      case kKey: {
        // Keys typed while the text screen shows are the console's, or lost.
        std::array<char, fields.size()> name{};
        std::size_t length = 0;
        while (length + 1 < name.size() && fields[length] != 0)
          name[length] = static_cast<char>(fields[length]), ++length;
        const std::optional<Key> key = key_named({name.data(), length});
        if (key && !host_key(*key) && keyboard_ != nullptr &&
            shown_screen_ == ShownScreen::graphics)
          keyboard_->pressed(*key);
        break;
      }
      case kReleaseAll:
        mouse.release_all();
        break;
      case kPointer:
      case kContact: {
        const auto [x, y, buttons] = std::array<int, 3>{fields[0], fields[1], fields[2]};
        if (kind == kContact || x != pointer_x_ || y != pointer_y_) {
          pointer_x_ = x;
          pointer_y_ = y;
          mouse.pointer_moved(x, y);
        }
        hold_buttons(mouse, buttons);
        break;
      }
    }
    any = true;
  }
}

void WebHost::poll_input(MouseDriver& mouse, bool idle) {
  if (deliver_input(mouse) || !idle) return;
  kelvora_js_wait_for_input(kUntilInput);
  deliver_input(mouse);
}

void WebHost::wait_until(Micros until, MouseDriver& mouse) {
  deliver_input(mouse);
  if (until - now() <= kMaxAhead) return;
  for (Micros left; (left = until - kResumeAhead - now()) > 0;) {
    kelvora_js_wait_for_input(static_cast<double>(left) / 1000.0);
    deliver_input(mouse);
  }
}

void WebHost::set_tone(Micros at, double hz) {
  kelvora_js_tone(static_cast<double>(at), hz);
}

bool WebHost::has_pointing_device() {
  return kelvora_js_has_pointing_device() != 0;
}

Micros WebHost::now() {
  return static_cast<Micros>(emscripten_get_now() * 1000.0);
}

std::int64_t WebHost::calendar_time() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

void WebHost::write_console(std::string_view text) {
  console_.append(text);
}

void WebHost::write_error(std::string_view text) {
  flush_console();
  kelvora_js_error_write(text.data(), static_cast<int>(text.size()));
}

void WebHost::flush_console() {
  if (console_.empty()) return;
  kelvora_js_console_write(console_.data(), static_cast<int>(console_.size()));
  console_.clear();
}

// Keys typed in the page (a click or a tap on the picture is Return), until the first comes
// or `until`, when the text screen's cursor blinks next.
void WebHost::read_console(ConsoleInput& input, Micros until) {
  flush_console();
  const double milliseconds = until == std::numeric_limits<Micros>::max()
                                  ? kUntilInput
                                  : static_cast<double>(std::max<Micros>(until - now(), 0)) / 1000;
  std::array<int, kKeysAtOnce> keys{};
  const int count = kelvora_js_read_keys(keys.data(), static_cast<int>(keys.size()), milliseconds);
  for (int i = 0; i < count; ++i) input.key(keys[static_cast<std::size_t>(i)]);
}

void WebHost::say(std::string_view sentence) {
  kelvora_js_say(sentence.data(), static_cast<int>(sentence.size()));
}

void WebHost::show_board(const std::vector<BoardRow>& rows) {
  std::string text;
  for (const BoardRow& row : rows) {
    text += std::to_string(row.line);
    text += '\t';
    text += row.guess;
    text += '\t';
    text += row.rating;
    text += '\n';
  }
  kelvora_js_show_board(text.data(), static_cast<int>(text.size()));
}

void WebHost::report_end(int status) {
  flush_console();
  kelvora_js_ended(status);
}

}  // namespace kelvora::platform
