#include "toolkit/records_read.hpp"

#include <algorithm>
#include <array>

#include "platform/fixed_text.hpp"
#include "toolkit/element_properties.hpp"
#include "toolkit/model_files.hpp"

namespace torvi {
namespace {

// By the step that reads them: the hierarchy walk and placements (RSUPTRAN is
// a superelement's own placement, kept when its file holds one), the model
// read and its checks, the section lookup of the load pass, the structure
// concepts and member sets with their names; then, only counted, the load
// records whose count gives the highest load case (the dictionary's LOAD
// category, which the count walks; a test holds the two equal).
constexpr std::array<std::string_view, 47> kRecords{
    "IDENT",    "DATE",     "HIERARCH", "HSUPTRAN", "RSUPTRAN", "GELMNT2",  "GNODE",    "GCOORD",
    "GELMNT1",  "GELREF1",  "GECCEN",   "GUNIVEC",  "GBARM",    "GIORH",    "GUSYI",    "GCHAN",
    "GBOX",     "GPIPE",    "GLSEC",    "GBEAMG",   "SCONCEPT", "SCONMESH", "SCONPLIS", "SPROSELE",
    "SPROHYDR", "GSETMEMB", "TDSETNAM", "TDLOAD",   "BGRAV",    "BNLOAD",   "BNDISPL",  "BRIGAC",
    "BRIGVE",   "BRIGDI",   "BNTEMP",   "BNACCLO",  "BNWALO",   "BNLOAX",   "BEUSLO",   "BEUVLO",
    "BELLO2",   "BELOAD1",  "BEWALO1",  "BELLAX",   "BEISTE",   "BSELL",    "BNINCO"};
// The first of the load records, which the run only counts.
constexpr std::size_t kFirstCounted = 27;
static_assert(kRecords[kFirstCounted] == "TDLOAD");

constexpr bool among_words_read(std::string_view name) {
  return std::find(kRecords.begin(), kRecords.begin() + kFirstCounted, name) != kRecords.begin() + kFirstCounted;
}
// The section lookup and the self-counted groups are read for their words.
static_assert(std::all_of(kSectionRecords.begin(), kSectionRecords.end(), among_words_read));
static_assert(std::all_of(kSelfCountedGroups.begin(), kSelfCountedGroups.end(), among_words_read));

}  // namespace

std::span<const std::string_view> records_the_run_reads() { return kRecords; }

std::span<const std::string_view> records_whose_words_the_run_reads() {
  return std::span<const std::string_view>(kRecords).first(kFirstCounted);
}

std::span<const std::string_view> load_records_counted() {
  return std::span<const std::string_view>(kRecords).subspan(kFirstCounted);
}

bool record_read_by_name(std::string_view name) {
  const std::string_view trimmed = trim_text(name);
  return std::find(kRecords.begin(), kRecords.end(), trimmed) != kRecords.end();
}

bool words_read_by_the_run(std::string_view name) { return among_words_read(trim_text(name)); }

}  // namespace torvi
