# Helpers shared by every subsystem folder.

# velto_library(<name> SOURCES ... LINKS ...)
# A static library for one subsystem folder, named velto_<name>, aliased velto::<name>.
function(velto_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(velto_${name} STATIC ${ARG_SOURCES})
  add_library(velto::${name} ALIAS velto_${name})
  target_include_directories(velto_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(velto_${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# velto_test(<name> LABEL <label> SOURCES ... LINKS ... [ENV k=v ...] [SERVICES pulse;keyring;display])
# A GoogleTest executable registered with CTest under its subsystem's label.
# SERVICES are started around the test by scripts/with-services.
function(velto_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LINKS;ENV;SERVICES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} velto::testsupport GTest::gtest GTest::gmock)
  set(cmd $<TARGET_FILE:${name}>)
  if(ARG_SERVICES)
    string(REPLACE ";" "," services "${ARG_SERVICES}")
    set(cmd ${PROJECT_SOURCE_DIR}/scripts/with-services ${services} -- $<TARGET_FILE:${name}>)
  endif()
  add_test(NAME ${name} COMMAND ${cmd})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELTO_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ARG_ENV}")
endfunction()
