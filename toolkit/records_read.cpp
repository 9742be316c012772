#include "toolkit/records_read.hpp"

#include <algorithm>
#include <array>

#include "platform/fixed_text.hpp"

namespace torvi {
namespace {

// By the step that reads them: the hierarchy walk and placements (RSUPTRAN is
// a superelement's own placement, kept when its file holds one), the model
// read and its checks, the section lookup of the load pass, the structure
// concepts and member sets, and the load records whose count gives the
// highest load case.
constexpr std::array<std::string_view, 45> kRecords{
    "IDENT",    "DATE",     "HIERARCH", "HSUPTRAN", "RSUPTRAN", "GELMNT2", "GNODE",   "GCOORD",  "GELMNT1",
    "GELREF1",  "GECCEN",   "GUNIVEC",  "GBARM",    "GIORH",    "GUSYI",   "GCHAN",   "GBOX",    "GPIPE",
    "GLSEC",    "GBEAMG",   "SCONMESH", "SCONPLIS", "SPROSELE", "SPROHYDR", "GSETMEMB", "TDLOAD",  "BGRAV",
    "BNLOAD",   "BNDISPL",  "BRIGAC",   "BRIGVE",   "BRIGDI",   "BNTEMP",  "BNACCLO", "BNWALO",  "BNLOAX",
    "BEUSLO",   "BEUVLO",   "BELLO2",   "BELOAD1",  "BEWALO1",  "BELLAX",  "BEISTE",  "BSELL",   "BNINCO"};

}  // namespace

std::span<const std::string_view> records_the_run_reads() { return kRecords; }

bool run_reads_record(std::string_view name) {
  const std::string_view trimmed = trim_text(name);
  return std::find(kRecords.begin(), kRecords.end(), trimmed) != kRecords.end();
}

}  // namespace torvi
