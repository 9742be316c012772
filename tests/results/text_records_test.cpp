// Text records: lines packed into a TEXT record and a text-description record
// come back as stored, also from a database file whose words were written in
// the other byte order.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "dhs/channel_io.hpp"
#include "dhs/packed_text.hpp"
#include "records_fixture.hpp"
#include "results/superelements.hpp"
#include "results/text_records.hpp"

namespace torvi {
namespace {

class TextRecords : public test::RecordsTest {
 protected:
  // Appends the packed segment of `line` (its first `width` characters).
  static void append(std::vector<float>& rec, const std::string& line, std::size_t width) {
    std::string text = line;
    text.resize(width, ' ');
    std::array<std::int32_t, kPackedTextMaxWords> words{};
    std::int32_t nchar = 0, nw = 0;
    TPAK73(text, nchar, words, nw, 1);
    ASSERT_EQ(nw, static_cast<std::int32_t>((width - 1) / 4 + 2));
    for (std::int32_t i = 0; i < nw; ++i) rec.push_back(std::bit_cast<float>(words[static_cast<std::size_t>(i)]));
  }

  void store_texts() {
    std::vector<float> text{0.0f, 0.0f, 0.0f, 2.0f, 72.0f};
    append(text, "FIRST LINE OF THE RUN TEXT", 72);
    append(text, "second line, 72 characters wide", 72);
    text[0] = static_cast<float>(text.size());
    ASSERT_EQ(text.size(), 43u);
    ASSERT_EQ(store("TEXT", text), 0);

    std::vector<float> node{0.0f, 5.0f, 120.0f, 272.0f};  // 1 name of 20, 2 lines of 72
    append(node, "NODE FIVE NAME", 20);
    append(node, "node text one", 72);
    append(node, "node text two", 72);
    node[0] = static_cast<float>(node.size());
    ASSERT_EQ(node.size(), 48u);
    ASSERT_EQ(store("TDNODE", node), 0);
    ASSERT_EQ(store("GCOORD", {5.0f, 1.0f, 1.25f, -3.5e7f, 6.0e-12f}), 0);
  }

  void check_texts() {
    std::array<char, 20> name{};
    std::array<char, 3 * 40> lines{};
    std::int32_t nname = -1, nline = -1, st = -1;
    const std::array<std::int32_t, 1> first{1};  // record 1 of a group without references
    GTXT73("TEXT", first, 0, name, nname, 3, lines, nline, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(nname, 0);
    ASSERT_EQ(nline, 2);
    EXPECT_EQ(trim_text(std::string_view(lines.data(), 40)), "FIRST LINE OF THE RUN TEXT");
    EXPECT_EQ(trim_text(std::string_view(lines.data() + 40, 40)), "second line, 72 characters wide");

    const std::array<std::int32_t, 1> five{5};
    GTXT73("TDNODE", five, 1, name, nname, 3, lines, nline, st);
    EXPECT_EQ(st, 0);
    ASSERT_EQ(nname, 1);
    ASSERT_EQ(nline, 2);
    EXPECT_EQ(trim_text(text_view(name)), "NODE FIVE NAME");
    EXPECT_EQ(trim_text(std::string_view(lines.data() + 40, 40)), "node text two");

    GTXT73("GCOORD", five, 1, name, nname, 3, lines, nline, st);
    EXPECT_EQ(st, 7305);
    const std::array<std::int32_t, 1> one{1};
    GTXT73("GCOORD", one, 1, name, nname, 3, lines, nline, st);
    EXPECT_EQ(st, -7301);
    EXPECT_EQ(fetch("GCOORD", {1}).words, (std::vector<float>{5.0f, 1.0f, 1.25f, -3.5e7f, 6.0e-12f}));
  }

  // Selects superelement 1, under which the headers were saved.
  static void select_saved() {
    std::int32_t ref = 1, st = -1;
    CSEL73(ref, st);
    ASSERT_EQ(st, 0);
  }

  void reopen() {
    std::int32_t st = -1;
    PSEL73(1, st);
    ASSERT_EQ(st, 0);
    CLOS73(0, st);
    ASSERT_EQ(st, 0);
    std::array<char, 8> status{};
    assign_text(status, "OLD");
    OPEN73(1, "", "model", ".KAQ", status);
    ASSERT_NE(trim_text(text_view(status)), "ERROR");
  }
};

TEST_F(TextRecords, LinesComeBackAsStored) {
  store_texts();
  ASSERT_EQ(read_back(), 0);
  check_texts();
  // Fewer elements than lines: only those are filled.
  std::array<char, 8> name{};
  std::array<char, 72> one_line{};
  std::int32_t nname = -1, nline = -1, st = -1;
  const std::array<std::int32_t, 1> first{1};
  GTXT73("TEXT", first, 0, name, nname, 1, one_line, nline, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nline, 1);
  EXPECT_EQ(trim_text(text_view(one_line)), "FIRST LINE OF THE RUN TEXT");
}

TEST_F(TextRecords, ByteReversedFileReadsBackTheSameValues) {
  store_texts();
  reopen();
  select_saved();
  check_texts();
  std::int32_t st = -1;
  CLOS73(0, st);
  std::string bytes = test::read_file("model.KAQ");
  ASSERT_EQ(bytes.size() % 4, 0u);
  // The file as a machine of the other byte order writes it: every number
  // byte-reversed, the characters of packed texts in their order. In this
  // file a word of four printable characters is text; no number stored here
  // has four such bytes.
  auto printable = [](char c) { return c >= ' ' && c <= '~'; };
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    if (printable(bytes[i]) && printable(bytes[i + 1]) && printable(bytes[i + 2]) && printable(bytes[i + 3]))
      continue;
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
  test::write_file("model.KAQ", bytes);
  std::array<char, 8> status{};
  assign_text(status, "READ");
  OPEN73(1, "", "model", ".KAQ", status);
  ASSERT_NE(trim_text(text_view(status)), "ERROR");
  ASSERT_GT(SWPM00(0, 1), 0);  // recognised as written in the other byte order
  select_saved();
  check_texts();
}

}  // namespace
}  // namespace torvi
