/*
 * Returns every part of the toolkit's global state to its start-up values by calling each part's
 * detail reset in turn; after this, KAFTOL runs again.
 */
#include "toolkit/toolkit_state.hpp"

#include "toolkit/geometry.hpp"
#include "toolkit/hierarchy.hpp"
#include "toolkit/model_database.hpp"
#include "toolkit/model_files.hpp"
#include "toolkit/sequential_records.hpp"
#include "toolkit/toolkit_start.hpp"

namespace torvi {

void reset_toolkit_state() {
  detail::reset_sequential_reader();
  detail::reset_toolkit_start();
  detail::reset_model_geometry();
  detail::reset_hierarchy();
  detail::reset_model_database();
  detail::reset_model_files();
}

}  // namespace torvi
