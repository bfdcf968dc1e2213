# The Windows installer, made by CPack's NSIS generator with Debian's
# makensis from packaging/windows/NSIS.template.in: what the zip holds but
# for the zip's own notes (README.txt, HOW_TO_USE.txt, in the component
# "zip"), installed for the current user, with an uninstaller, Start-menu
# entries, the user's PATH and the VS Code extension of the platform
# (scenario_vsix_win32_file, when the build makes it) as options.
# Included by cmake/windows.cmake before CPack; `cpack` or the package
# target then makes scenario-VERSION-windows-x86_64.exe beside the zip.
find_program(MAKENSIS makensis)
if(NOT MAKENSIS)
  message(STATUS "The Windows installer is left out: makensis is missing "
                 "(scripts/setup installs it)")
  return()
endif()

# The platform extension, installed beside the programs; the installer's
# VS Code component hands it to `code --install-extension`.
set(CPACK_SCENARIO_VSIX "")
if(scenario_vsix_win32_file)
  install(FILES ${scenario_vsix_win32_file} DESTINATION .)
  get_filename_component(CPACK_SCENARIO_VSIX ${scenario_vsix_win32_file} NAME)
endif()

list(APPEND CPACK_GENERATOR NSIS)
# CPack finds the project's NSIS.template.in before its own.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_SOURCE_DIR}/packaging/windows)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Scenario builder")
# The installer takes every component but the zip's notes.
file(WRITE ${CMAKE_BINARY_DIR}/installer_config.cmake
"if(CPACK_GENERATOR STREQUAL \"NSIS\")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_INSTALL_CMAKE_PROJECTS \"${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/\")
endif()
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/installer_config.cmake)
