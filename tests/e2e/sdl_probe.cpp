// kelvora_sdl_probe: a small program on the desktop host for the tests that run it in a real
// X server.
//
//   kelvora_sdl_probe picture FRAMEBUFFER.ppm [--ega] [--once]
//     starts graphics and prints "graphresult N" (status 3 when N is negative), draws a known
//     picture, writes the framebuffer as a binary PPM, shows the cursor, prints "ready" after
//     the first mouse query, then prints "click X Y" for every left press it is told of and,
//     for every right press, moves the pointer to (101, 101) and prints "moved" (--once: ends
//     after "ready" instead).
//   kelvora_sdl_probe sound beep|win|loss|rested [HOST WORDS]
//     plays the error beep, the win tune or the loss tune, and ends; "rested" plays the beep,
//     polls the mouse for three seconds, long enough for the sound device to rest, and plays
//     the beep again. The host words (--speaker=cone) are the host's settings.
//   kelvora_sdl_probe tone
//     sounds 440 Hz, prints "sounding" and waits ten seconds before the silence.
//   kelvora_sdl_probe echo
//     prints "reading", then copies standard input to standard output through the console,
//     and prints "end" at the end of input.
//
// A run the host ends (window closed, interrupt) ends with the host's status.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/sound.h"
#include "platform/hosts/sdl_host.h"
#include "platform/pc.h"

namespace {

using kelvora::platform::Graphics;
using kelvora::platform::MouseRegs;
using kelvora::platform::Pc;

void say(Pc& pc, const std::string& line) {
  pc.write(line + "\n");
  pc.flush();
}

// Solid areas, outlines, discs, lines in several colours and a one-pixel checkerboard, which
// shows any smoothing or misplaced row at once.
void draw_picture(Graphics& gr) {
  int bottom = gr.getmaxy();
  const std::int16_t whole[] = {0, 0, 639, 0, 639, std::int16_t(bottom), 0, std::int16_t(bottom)};
  gr.setcolor(1);
  gr.setfillstyle(kelvora::platform::SOLID_FILL, 1);
  gr.fillpoly(4, whole);
  gr.setcolor(4);
  gr.setfillstyle(kelvora::platform::SOLID_FILL, 14);
  gr.fillellipse(160, 120, 100, 60);
  gr.setcolor(15);
  gr.setfillstyle(kelvora::platform::SOLID_FILL, 2);
  gr.fillellipse(480, bottom - 120, 60, 60);
  for (int i = 0; i < 16; ++i) {
    gr.setcolor(i);
    gr.line(20 + i * 6, bottom - 10, 300 + i * 20, 20);
  }
  gr.setcolor(12);
  gr.rectangle(330, 40, 620, 140);
  gr.setcolor(13);
  gr.circle(475, 90, 40);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) gr.putpixel(40 + x, 200 + y, (x + y) % 2 == 0 ? 15 : 0);
}

bool write_ppm(const Graphics& gr, const char* path) {
  kelvora::platform::Frame frame = gr.frame();
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", frame.width, frame.height);
  for (int i = 0; i < frame.width * frame.height; ++i) {
    std::uint32_t rgb = (*frame.palette)[frame.pixels[i] & 15u];
    unsigned char bytes[3] = {static_cast<unsigned char>(rgb >> 16),
                              static_cast<unsigned char>(rgb >> 8),
                              static_cast<unsigned char>(rgb)};
    std::fwrite(bytes, 1, 3, file);
  }
  return std::fclose(file) == 0;
}

int picture(Pc& pc, const char* path, bool ega, bool once) {
  Graphics& gr = pc.graphics();
  gr.registerbgidriver(kelvora::platform::linked_egavga_driver);
  int driver = ega ? kelvora::platform::EGA : kelvora::platform::DETECT;
  int mode = ega ? kelvora::platform::EGAHI : 0;
  gr.initgraph(driver, mode, "");
  int result = gr.graphresult();
  say(pc, "graphresult " + std::to_string(result));
  if (result < 0) return 3;
  draw_picture(gr);
  if (!write_ppm(gr, path)) return 4;

  pc.mouse({0, 0, 0, 0});
  pc.mouse({1, 0, 0, 0});
  MouseRegs left{5, 0, 0, 0}, right{5, 1, 0, 0};
  pc.mouse(left);
  say(pc, "ready");
  if (once) return 0;
  for (;;) {
    MouseRegs out = pc.mouse(left);
    if (out.bx > 0) say(pc, "click " + std::to_string(out.cx) + " " + std::to_string(out.dx));
    if (pc.mouse(right).bx > 0) {
      pc.mouse({4, 0, 101, 101});
      say(pc, "moved");
    }
  }
}

int sound(Pc& pc, const std::string& which) {
  if (which == "beep") kelvora::error_beep(pc);
  if (which == "win") kelvora::win_tune(pc);
  if (which == "loss") kelvora::loss_tune(pc);
  if (which == "rested") {
    kelvora::error_beep(pc);
    const kelvora::platform::Micros until = pc.host().now() + 3'000'000;
    while (pc.host().now() < until) pc.mouse({5, 0, 0, 0});
    kelvora::error_beep(pc);
  }
  return 0;
}

int tone(Pc& pc) {
  pc.sound(440);
  say(pc, "sounding");
  pc.delay(10'000);
  pc.nosound();
  return 0;
}

int echo(Pc& pc) {
  say(pc, "reading");
  for (int c = pc.getchar(); c != -1; c = pc.getchar()) pc.write(std::string(1, char(c)));
  say(pc, "end");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "";
  bool ega = false, once = false;
  for (int i = 3; i < argc; ++i) {
    ega |= std::strcmp(argv[i], "--ega") == 0;
    once |= std::strcmp(argv[i], "--once") == 0;
  }
  std::string argument = argc > 2 ? argv[2] : "";
  bool sound_known =
      argument == "beep" || argument == "win" || argument == "loss" || argument == "rested";
  if (what != "echo" && what != "tone" && !(what == "sound" && sound_known) &&
      !(what == "picture" && argc > 2)) {
    std::fputs(
        "usage: kelvora_sdl_probe picture FRAMEBUFFER.ppm [--ega] [--once] | sound "
        "beep|win|loss|rested [HOST WORDS] "
        "| tone "
        "| echo\n",
        stderr);
    return 64;
  }
  kelvora::os::EndingRequests ending_requests;
  kelvora::platform::HostSettings settings;
  std::vector<std::string> problems;
  if (what == "sound")
    kelvora::platform::apply_arguments(settings, {argv + 3, argv + argc}, problems);
  kelvora::platform::SdlHost host(ending_requests, settings);
  Pc pc(host);
  try {
    if (what == "sound") return sound(pc, argument);
    if (what == "tone") return tone(pc);
    if (what == "echo") return echo(pc);
    return picture(pc, argv[2], ega, once);
  } catch (const kelvora::platform::RunEnded& ended) {
    return ended.status;
  }
}
