// Where the Linux build put the programs the tests run, and where the
// checkout keeps the tests' inputs. CMake writes these into a source of
// their own (generated/build_paths.cc), so that no other test file holds a
// path of the checkout: they compile alike in every checkout, and the
// compiler cache serves a clean clone what another one compiled.
#ifndef SCENARIO_TESTS_TESTING_BUILD_PATHS_H_
#define SCENARIO_TESTS_TESTING_BUILD_PATHS_H_

#include <string>

namespace scenario::testing {

std::string built_builder_path();    // SCENARIO_BUILDER_PATH
std::string built_tool_path();       // SCENARIO_TOOL_PATH
std::string fuzz_inputs_dir();       // SCENARIO_FUZZ_INPUTS
std::string source_dir();            // SCENARIO_SOURCE_DIR
std::string examples_dir();          // SCENARIO_EXAMPLES_DIR
std::string neovim_probe_path();     // SCENARIO_NEOVIM_PROBE
std::string sarif_multitool_path();  // SARIF_MULTITOOL_PATH

}  // namespace scenario::testing

#endif  // SCENARIO_TESTS_TESTING_BUILD_PATHS_H_
