// read_jhf: splits a .jhf file into glyph records, joining continued lines by the vertex
// count, and decodes each record's bearings and vertices.
#include "tools/fontconv/jhf_reader.h"

#include <cctype>
#include <fstream>

namespace kelvora::fontconv {

namespace {

constexpr int kNumberWidth = 5;
constexpr int kCountWidth = 3;
constexpr int kHeaderWidth = kNumberWidth + kCountWidth;

class RecordReader {
 public:
  explicit RecordReader(const std::string& path) : path_(path), in_(path) {
    if (!in_)
      throw JhfError(path +
                     ": cannot be read (the fonts come with the Debian package "
                     "hershey-fonts-data)");
  }

  // The next record's vertex characters, or false at the end of the file.
  bool next(std::string& vertices) {
    std::string line;
    do {
      if (!next_line(line)) return false;
    } while (is_blank(line));
    // Kept before any continuation line is read, so every failure in this record, including those
    // decode raises later, names the line where the record starts.
    record_line_ = line_number_;
    // The header reads below index the line unchecked, so they rely on these 8 characters being
    // present.
    if (line.size() < kHeaderWidth) fail("a glyph record is shorter than its header");
    field(line, 0, kNumberWidth, "glyph number");
    int count = field(line, kNumberWidth, kCountWidth, "vertex count");
    if (count < 1) fail("a glyph record has no bearing pair");
    vertices = line.substr(kHeaderWidth);
    // The count includes the bearing pair: a count of 9 wants 18 characters, 2 for the bearings
    // and 16 for eight vertices.
    std::size_t wanted = 2 * static_cast<std::size_t>(count);
    while (vertices.size() < wanted) {
      if (!next_line(line)) fail("the file ends inside a glyph record");
      // A continuation line has no header and is appended untrimmed, because a space in it may be
      // half of a pen-up pair.
      vertices += line;
    }
    // Only blanks may follow the counted characters; they are then cut off, so decode gets exactly
    // two characters per pair.
    if (!is_blank(vertices.substr(wanted)))
      fail("a glyph record's length does not match its vertex count");
    vertices.resize(wanted);
    return true;
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw JhfError(path_ + ":" + std::to_string(record_line_) + ": " + what);
  }

 private:
  bool next_line(std::string& line) {
    if (!std::getline(in_, line)) {
      // getline fails both at the end of the file and on a read error; only bad() tells them
      // apart.
      if (in_.bad()) throw JhfError(path_ + ": read error");
      return false;
    }
    ++line_number_;
    // With CRLF line ends the '\r' would otherwise be counted as a vertex character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }

  static bool is_blank(const std::string& text) {
    for (char c : text)
      if (c != ' ' && c != '\t') return false;
    return true;
  }

  // A right-aligned decimal field of the record header.
  int field(const std::string& line, int start, int width, const char* name) const {
    int value = 0;
    bool digits = false;
    for (int i = start; i < start + width; ++i) {
      char c = line[static_cast<std::size_t>(i)];
      // Spaces are skipped only before the first digit: "  9" gives 9, while "1 2" fails at its
      // inner space.
      if (c == ' ' && !digits) continue;
      if (!std::isdigit(static_cast<unsigned char>(c)))
        fail(std::string("the ") + name + " is not a number");
      value = value * 10 + (c - '0');
      digits = true;
    }
    if (!digits) fail(std::string("the ") + name + " is missing");
    return value;
  }

  std::string path_;
  std::ifstream in_;
  int line_number_ = 0;
  int record_line_ = 0;
};

// A vertex character's coordinate; only the pen-up pair may hold a space.
int coordinate(const RecordReader& reader, char c) {
  // The accepted range gives -49 ('!') to 44 ('~'), which fits the signed 8-bit fields pack_font
  // narrows to.
  if (c < '!' || c > '~') reader.fail("a vertex has a character outside '!'..'~'");
  return c - 'R';
}

JhfGlyph decode(const RecordReader& reader, const std::string& vertices) {
  JhfGlyph glyph;
  glyph.left = coordinate(reader, vertices[0]);
  glyph.right = coordinate(reader, vertices[1]);
  if (glyph.left > glyph.right) reader.fail("the left bearing lies right of the right bearing");
  for (std::size_t i = 2; i < vertices.size(); i += 2) {
    // Tested before coordinate is called, since that rejects a space. A space paired with anything
    // but 'R' falls through and fails there.
    if (vertices[i] == ' ' && vertices[i + 1] == 'R') {
      glyph.vertices.push_back({true, 0, 0});
      continue;
    }
    glyph.vertices.push_back(
        {false, coordinate(reader, vertices[i]), coordinate(reader, vertices[i + 1])});
  }
  return glyph;
}

}  // namespace

std::vector<JhfGlyph> read_jhf(const std::string& path, std::size_t count) {
  RecordReader reader(path);
  std::vector<JhfGlyph> glyphs;
  std::string vertices;
  while (glyphs.size() < count && reader.next(vertices)) glyphs.push_back(decode(reader, vertices));
  if (glyphs.size() < count)
    throw JhfError(path + ": holds " + std::to_string(glyphs.size()) + " glyphs, " +
                   std::to_string(count) + " needed");
  return glyphs;
}

}  // namespace kelvora::fontconv
