// A listening aid for the speaker models: the error beep (seven 5 ms bursts of 33 Hz, 1 ms
// apart) as the desktop's renderer plays it, written as a 48 kHz 16-bit mono WAV file, and
// its first 50 ms drawn as a PNG waveform (one column a frame pair, the level's middle line).
//   speaker_wav square|cone FILE.wav [FILE.png]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_schedule.h"
#include "platform/png/png_file.h"

namespace {

using namespace kelvora::platform;

constexpr int kRate = 48'000;
constexpr Micros kLatency = 40'000;

template <typename T>
void put(std::ofstream& out, T value) {
  out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

void write_wav(const std::string& path, const std::vector<std::int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4), put<std::uint32_t>(out, 36 + bytes), out.write("WAVEfmt ", 8);
  put<std::uint32_t>(out, 16), put<std::uint16_t>(out, 1), put<std::uint16_t>(out, 1);
  put<std::uint32_t>(out, kRate), put<std::uint32_t>(out, 2 * kRate);
  put<std::uint16_t>(out, 2), put<std::uint16_t>(out, 16);
  out.write("data", 4), put<std::uint32_t>(out, bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
  if (!out.flush()) throw std::runtime_error(path + ": cannot be written");
}

// 50 ms from the first burst, 1200 columns of 2 frames, 300 rows from +peak*1.5 to -peak*1.5.
IndexedImage waveform(const std::vector<std::int16_t>& samples, std::size_t from) {
  IndexedImage image{1200, 300, std::vector<std::uint8_t>(1200 * 300, 0)};
  const auto row_of = [](int sample) {
    int row = 150 - sample * 100 / AudioSchedule::kPeak;
    return row < 0 ? 0 : row > 299 ? 299 : row;
  };
  for (int x = 0; x < 1200; ++x) image.pixels[150 * 1200 + static_cast<std::size_t>(x)] = 8;
  for (int x = 0; x + 1 < 1200; ++x) {
    int a = row_of(samples[from + 2 * static_cast<std::size_t>(x)]);
    int b = row_of(samples[from + 2 * static_cast<std::size_t>(x) + 2]);
    for (int y = std::min(a, b); y <= std::max(a, b); ++y)
      image.pixels[static_cast<std::size_t>(y) * 1200 + static_cast<std::size_t>(x)] = 15;
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view model = argc > 1 ? argv[1] : "";
  if (argc < 3 || (model != "square" && model != "cone")) {
    std::fputs("usage: speaker_wav square|cone FILE.wav [FILE.png]\n", stderr);
    return 64;
  }
  AudioSchedule schedule(kRate, kLatency,
                         model == "cone" ? SpeakerModel::cone : SpeakerModel::square);
  const double hz = 1193181.0 / (1193181 / 33);
  for (int burst = 0; burst < 7; ++burst) {
    schedule.set_tone(burst * 6'000, hz);
    schedule.set_tone(burst * 6'000 + 5'000, 0.0);
  }
  std::vector<std::int16_t> samples(kRate / 5);  // 200 ms
  schedule.render(samples.data(), samples.size());
  write_wav(argv[2], samples);
  if (argc > 3) write_png(argv[3], waveform(samples, kLatency * kRate / 1'000'000 - 48));
  return 0;
}
