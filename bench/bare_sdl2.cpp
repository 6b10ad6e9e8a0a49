// bare_sdl2: the least an SDL2 program does for a window, the yardstick of the desktop figures
// (bench/desktop_figures.py).
//
//   bare_sdl2 window   a 1280 x 960 window with a renderer (accelerated where SDL has one),
//                      cleared and presented, then
//                      waiting for its events until it is closed
//   bare_sdl2 click    the same, and after every left press a 640 x 480 texture filled with a
//                      new colour, drawn over the whole window and presented
//
// With KELVORA_PRESENT_LOG naming a file it writes there what the desktop host writes: "press
// MS AT" (the event's time stamp, and when it was handled), "present MS" (when a present has
// returned, on the same clock) and, once, "shown S" (the first present, in seconds on the system's
// monotonic clock).
#include <SDL.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Log {
  std::FILE* file = nullptr;
  Uint64 counter_at_tick_zero = 0;
  bool shown = false;

  Log() {
    const char* path = SDL_getenv("KELVORA_PRESENT_LOG");
    if (path == nullptr || *path == '\0') return;
    file = std::fopen(path, "w");
    if (file == nullptr) return;
    std::setvbuf(file, nullptr, _IOLBF, 0);
    Uint64 start = SDL_GetTicks64(), tick = start;
    while (tick == start) tick = SDL_GetTicks64();
    counter_at_tick_zero =
        SDL_GetPerformanceCounter() - tick * SDL_GetPerformanceFrequency() / 1000;
  }
  double now_ms() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - counter_at_tick_zero) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
  }
  void press(Uint32 ms) {
    if (file != nullptr) std::fprintf(file, "press %u %.3f\n", ms, now_ms());
  }
  void present() {
    if (file == nullptr) return;
    std::fprintf(file, "present %.3f\n", now_ms());
    if (shown) return;
    shown = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(file, "shown %lld.%06ld\n", static_cast<long long>(now.tv_sec),
                 now.tv_nsec / 1000);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool clicks = argc > 1 && std::strcmp(argv[1], "click") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 3;
  Log log;
  SDL_Window* window =
      SDL_CreateWindow("Kelvora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960, 0);
  SDL_Renderer* renderer =
      window == nullptr
          ? nullptr
          : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Where SDL has no accelerated renderer (the Windows build has only the software one).
  if (renderer == nullptr && window != nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) return 3;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, 640, 480);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  log.present();
  std::uint32_t colour = 0xFF000000u;
  for (SDL_Event event; SDL_WaitEvent(&event);) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
      break;
    if (!clicks || event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT)
      continue;
    log.press(event.button.timestamp);
    colour = 0xFF000000u | ((colour + 0x2F4F6Fu) & 0xFFFFFFu);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
      for (int y = 0; y < 480; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(pixels) + y * pitch);
        for (int x = 0; x < 640; ++x) row[x] = colour;
      }
      SDL_UnlockTexture(texture);
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    log.present();
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
