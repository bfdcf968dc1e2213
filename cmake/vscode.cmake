# The VS Code extension (editors/vscode): TypeScript, type-checked by tsc,
# linted by ESLint and bundled by esbuild into one file, then packed by vsce
# (cmake/vsix.sh), all with the tools its package-lock.json pins, which
# scripts/setup installs by `npm ci` into .tools/vscode-build/. Without them
# (or with an older lock than the sources') nothing here is built, and one
# line says how to get them: the C++ build needs no npm.
#
# scenario_vsix(TARGET OUTPUT [PLATFORM PROGRAM]) adds a target that packs
# the extension into OUTPUT when the tools are there: the universal package,
# or vsce's platform package PLATFORM (win32-x64, linux-x64) carrying
# PROGRAM (a target) in its bin/, stripped.
include_guard(GLOBAL)

set(SCENARIO_VSCODE_TOOLS ${CMAKE_SOURCE_DIR}/.tools/vscode-build CACHE PATH
    "where scripts/setup installs the VS Code extension's npm tools")
set(scenario_vscode_source ${CMAKE_SOURCE_DIR}/editors/vscode)
set(scenario_vscode_stage ${CMAKE_BINARY_DIR}/vscode-extension)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${scenario_vscode_source}/package-lock.json)

find_program(scenario_node node)
set(scenario_vscode_missing "")
foreach(tool tsc eslint esbuild vsce)
  if(NOT EXISTS ${SCENARIO_VSCODE_TOOLS}/node_modules/.bin/${tool})
    list(APPEND scenario_vscode_missing ${tool})
  endif()
endforeach()
if(NOT scenario_node)
  list(APPEND scenario_vscode_missing node)
endif()
set(scenario_vscode_tools_found FALSE)
if(scenario_vscode_missing)
  list(JOIN scenario_vscode_missing ", " scenario_vscode_missing)
  message(STATUS "The VS Code extension is not built: ${scenario_vscode_missing} not in "
                 "${SCENARIO_VSCODE_TOOLS} (scripts/setup installs them)")
else()
  file(SHA256 ${scenario_vscode_source}/package-lock.json scenario_lock_wanted)
  set(scenario_lock_installed "")
  if(EXISTS ${SCENARIO_VSCODE_TOOLS}/package-lock.json)
    file(SHA256 ${SCENARIO_VSCODE_TOOLS}/package-lock.json scenario_lock_installed)
  endif()
  if(scenario_lock_wanted STREQUAL scenario_lock_installed)
    set(scenario_vscode_tools_found TRUE)
  else()
    message(STATUS "The VS Code extension is not built: the tools in ${SCENARIO_VSCODE_TOOLS} "
                   "are not those of editors/vscode/package-lock.json (scripts/setup installs them)")
  endif()
endif()

if(scenario_vscode_tools_found)
  file(GLOB_RECURSE scenario_vscode_sources CONFIGURE_DEPENDS
       ${scenario_vscode_source}/src/*.ts ${scenario_vscode_source}/*.json
       ${scenario_vscode_source}/l10n/* ${scenario_vscode_source}/syntaxes/*
       ${scenario_vscode_source}/eslint.config.mjs ${scenario_vscode_source}/README.md
       ${scenario_vscode_source}/.vscodeignore)
  # Compiled once for every package and for the unit tests; a type error or
  # a lint finding fails the build.
  add_custom_command(
    OUTPUT ${scenario_vscode_stage}/dist/extension.js ${scenario_vscode_stage}/dist/picture_script.js
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/vsix.sh build ${SCENARIO_VSCODE_TOOLS}
            ${scenario_vscode_source} ${scenario_vscode_stage}
    DEPENDS ${scenario_vscode_sources} ${CMAKE_SOURCE_DIR}/cmake/vsix.sh
    COMMENT "Type-checking, linting and bundling the VS Code extension"
    VERBATIM)
  add_custom_target(scenario_vscode_bundle ALL
    DEPENDS ${scenario_vscode_stage}/dist/extension.js ${scenario_vscode_stage}/dist/picture_script.js)

  # The parts of the extension that need no editor, on the compiled
  # TypeScript, under node's own runner.
  add_test(NAME vscode.extension_modules
           COMMAND ${scenario_node} --test ${CMAKE_SOURCE_DIR}/tests/vscode/modules_test.mjs)
  set_tests_properties(vscode.extension_modules PROPERTIES
    ENVIRONMENT "SCENARIO_VSCODE_OUT=${scenario_vscode_stage}/out;SCENARIO_VSCODE_SOURCE=${scenario_vscode_source}")
endif()

function(scenario_vsix target output)
  if(NOT scenario_vscode_tools_found)
    return()
  endif()
  set(platform_args "")
  set(depends ${scenario_vscode_stage}/dist/extension.js ${CMAKE_SOURCE_DIR}/cmake/vsix.sh)
  if(ARGC GREATER 2)
    set(platform_args ${ARGV2} $<TARGET_FILE:${ARGV3}> ${CMAKE_STRIP})
    list(APPEND depends ${ARGV3})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/vsix.sh pack ${scenario_vscode_stage}
            ${CMAKE_CURRENT_BINARY_DIR}/${target}_stage ${PROJECT_VERSION}
            ${output} ${platform_args}
    DEPENDS ${depends}
    COMMENT "Packing the VS Code extension ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
  add_dependencies(${target} scenario_vscode_bundle)
endfunction()
