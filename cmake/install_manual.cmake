# The manual as HTML pages, made from README.md and docs/ by pandoc
# (cmake/manual_html.sh, packaging/html/ its template and link filter).
# scenario_manual_html(DESTINATION) adds the target scenario_manual_html,
# which writes the pages into BUILD/manual_html/, installs them into
# DESTINATION and sets scenario_manual_html_dir; without pandoc it says how
# to get it and adds nothing.
find_program(PANDOC pandoc)

function(scenario_manual_html destination)
  if(NOT PANDOC)
    message(STATUS "The manual in HTML is left out: pandoc is missing "
                   "(scripts/setup installs it)")
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md
       ${CMAKE_SOURCE_DIR}/docs/*.png ${CMAKE_SOURCE_DIR}/packaging/html/*)
  set(html ${CMAKE_BINARY_DIR}/manual_html)
  add_custom_command(OUTPUT ${html}.stamp
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/manual_html.sh ${PANDOC} ${CMAKE_SOURCE_DIR} ${html}
    COMMAND ${CMAKE_COMMAND} -E touch ${html}.stamp
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/manual_html.sh
    COMMENT "Writing the manual as HTML"
    VERBATIM)
  add_custom_target(scenario_manual_html ALL DEPENDS ${html}.stamp)
  install(DIRECTORY ${html}/ DESTINATION ${destination})
  set(scenario_manual_html_dir ${html} PARENT_SCOPE)
endfunction()
