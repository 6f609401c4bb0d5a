# Helpers shared by every subsystem folder.

# velto_library(<name> SOURCES ... LINKS ...)
# A static library for one subsystem folder, named velto_<name>, aliased velto::<name>.
function(velto_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(velto_${name} STATIC ${ARG_SOURCES})
  add_library(velto::${name} ALIAS velto_${name})
  target_include_directories(velto_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(velto_${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  _velto_check_pch(velto_${name})
endfunction()

# velto_test(<name> LABEL <label> SOURCES ... LINKS ... [ENV k=v ...] [SERVICES pulse;keyring;display]
#            [TIMEOUT s] [COST s])
# A GoogleTest executable registered with CTest under its subsystem's label.
# SERVICES are started around the test by scripts/with-services.
# COST: about how many seconds the test takes, for a test that runs much longer than the rest.
# CTest starts the costliest first (until a run has recorded its own times), so that a long test
# does not start last and run on alone.
# Test programs are compiled without optimisation (most of their cost is code generation for the
# test bodies, and the code under test lives in the optimised libraries), except those of the labels
# in VELTO_OPTIMIZED_TEST_LABELS, whose tests decode or measure, and those given OPTIMIZED.
set(VELTO_OPTIMIZED_TEST_LABELS audio transcription speakers reliability
    CACHE STRING "Labels whose test programs are compiled with the configuration's optimisation")
function(velto_test name)
  cmake_parse_arguments(ARG "OPTIMIZED" "LABEL;TIMEOUT;COST" "SOURCES;LINKS;ENV;SERVICES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_OPTIMIZED OR "${ARG_LABEL}" IN_LIST VELTO_OPTIMIZED_TEST_LABELS)
    set_target_properties(${name} PROPERTIES VELTO_OPTIMIZED ON)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} velto::testsupport GTest::gtest GTest::gmock)
  set(cmd $<TARGET_FILE:${name}>)
  if(ARG_SERVICES)
    string(REPLACE ";" "," services "${ARG_SERVICES}")
    set(cmd ${PROJECT_SOURCE_DIR}/scripts/with-services ${services} -- $<TARGET_FILE:${name}>)
  endif()
  add_test(NAME ${name} COMMAND ${cmd})
  set_target_properties(${name} PROPERTIES VELTO_TEST_LABEL "${ARG_LABEL}")
  # velto_tests_<label> builds every test program of a label (the sanitizer run builds only its labels).
  if(ARG_LABEL)
    if(NOT TARGET velto_tests_${ARG_LABEL})
      add_custom_target(velto_tests_${ARG_LABEL})
    endif()
    add_dependencies(velto_tests_${ARG_LABEL} ${name})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELTO_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ARG_ENV}")
  if(ARG_COST)
    set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
  endif()
  _velto_check_pch(${name})
endfunction()

# --- Build speed -------------------------------------------------------------------------------
# Every library and program under src/, previews/, tests/ and bench/ is compiled with
#  - a precompiled header of its group (cmake/pch/Common.h; targets that link GoogleTest, as the
#    test programs do, cmake/pch/Tests.h), built once per group and shared;
#  - a unity build: its sources compiled VELTO_UNITY_BATCH at a time in one translation unit
#    (the C++ that qmlcachegen makes of the QML files batched as well: each sits in a namespace
#    of its own);
#  - for the targets under tests/ and previews/ (not the fuzz targets, not those marked
#    VELTO_OPTIMIZED), no optimisation, with precompiled headers of their own built the same way:
#    nothing there is timed, and the previews' samples and fixtures only fill the views they draw.
# velto_finish_targets() at the end of the top-level list applies both, so a folder's list needs
# nothing for it, whatever helper or plain add_library/add_executable made its targets. Sources
# compiled with options of their own (set_source_files_properties COMPILE_OPTIONS ...) and
# generated sources stay out of the batches. In a unity batch the files share one scope: two
# files of a target may not define the same name in an anonymous namespace or a file-local
# macro. Where that cannot be helped, keep the file out of its batch:
#   set_source_files_properties(File.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# or the whole target: set_target_properties(<target> PROPERTIES VELTO_NO_UNITY ON)
# (VELTO_NO_PCH likewise for the precompiled header).
# The libraries and programs under src/ are compiled with -O1 in the optimised configurations,
# except those of the folders below, which decode or measure audio and speech: -O1 keeps the
# code fast for what the rest does (a store, models, services, the recorder's bookkeeping) and
# compiles a quarter quicker than -O2. -DVELTO_LIGHT_OPT=OFF compiles everything with the
# configuration's own flags.
option(VELTO_LIGHT_OPT "Compile the libraries outside VELTO_FULL_OPT_DIRS with VELTO_LIGHT_OPT_FLAG" ON)
# The instrumented build (scripts/configure-instrumented) takes -O0: at -O1 most of a compilation's
# time goes to inlining and code generation, and there the sanitizers' checks set the pace anyway.
set(VELTO_LIGHT_OPT_FLAG -O1 CACHE STRING "Optimisation of the libraries outside VELTO_FULL_OPT_DIRS")
set(VELTO_FULL_OPT_DIRS audio transcription speakers platform/audio platform/playback platform/speech
    CACHE STRING "Folders under src/ whose libraries keep the configuration's optimisation")
option(VELTO_PCH "Precompile the heavy shared headers (standard, Qt Core, QCoro, JSON, GoogleTest)" ON)
option(VELTO_UNITY "Compile each target's sources in unity batches" ON)
# 0: each target's sources in one batch. The shared headers are then parsed once per target; three
# batches of 8 cost a third more than one of 24.
set(VELTO_UNITY_BATCH 0 CACHE STRING "Sources per unity batch (0: all of a target's in one)")
# Labels whose test programs this build leaves out of `all`: the test command builds and runs
# them only in the instrumented build of its sanitizer run (scripts/test passes its labels), so
# each test program is compiled and run once.
set(VELTO_INSTRUMENTED_ONLY_LABELS "" CACHE STRING
    "Test labels built only on request here (the instrumented build runs them)")

# moc reads the headers it finds on the include path, to learn the macros they define (QML_ELEMENT
# and the like). Those of the C++ library and of the other packages define none that it needs, yet
# reading them is two thirds of its time: every target's moc runs through velto-moc, which hands
# it the include folders of Qt and of this project only (the generated code is the same).
function(_velto_moc_wrapper out)
  set(wrapper ${PROJECT_BINARY_DIR}/velto-moc)
  get_property(made GLOBAL PROPERTY VELTO_MOC_WRAPPER)
  if(NOT made)
    get_target_property(moc Qt6::moc IMPORTED_LOCATION)
    get_target_property(platform Qt6::Platform INTERFACE_INCLUDE_DIRECTORIES)
    set(keep ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS} ${platform})
    set(patterns "")
    foreach(k IN LISTS keep)
      string(APPEND patterns "\"${k}\"|\"${k}\"/*|")
    endforeach()
    string(REGEX REPLACE "\\|$" "" patterns "${patterns}")
    file(CONFIGURE OUTPUT ${wrapper}.in CONTENT "#!/bin/sh
# Generated by cmake/VeltoTargets.cmake: moc with the include folders of Qt and of this project.
for arg do
  shift
  case $arg in
    -I*)
      case \${arg#-I} in
        ${patterns}) set -- \"$@\" \"$arg\" ;;
      esac ;;
    *) set -- \"$@\" \"$arg\" ;;
  esac
done
exec ${moc} \"$@\"
" @ONLY)
    file(COPY_FILE ${wrapper}.in ${wrapper} ONLY_IF_DIFFERENT)
    file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
         WORLD_READ WORLD_EXECUTE)
    set_property(GLOBAL PROPERTY VELTO_MOC_WRAPPER ON)
  endif()
  set(${out} ${wrapper} PARENT_SCOPE)
endfunction()

function(_velto_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _velto_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The target whose precompiled header a group shares.
# group: common or tests; plain: ON for the unoptimised targets; coverage: ON for the targets
# compiled with the fuzzer's coverage (a compiled header is used only with the flags it was made with).
function(_velto_pch_holder group plain coverage out)
  set(holder velto_pch_${group})
  if(plain)
    string(APPEND holder _plain)
  endif()
  if(coverage)
    string(APPEND holder _coverage)
  endif()
  if(NOT TARGET ${holder})
    add_library(${holder} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/Holder.cpp)
    set_target_properties(${holder} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF UNITY_BUILD OFF)
    target_link_libraries(${holder} PRIVATE Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json)
    if(plain)
      target_compile_options(${holder} PRIVATE -O0)
    endif()
    if(coverage)
      target_compile_options(${holder} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
    if(group STREQUAL "tests")
      target_link_libraries(${holder} PRIVATE GTest::gtest GTest::gmock)
      set(header Tests.h)
    else()
      set(header Common.h)
    endif()
    target_precompile_headers(${holder} PRIVATE
      "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/${header}>")
  endif()
  set(${out} ${holder} PARENT_SCOPE)
endfunction()

# The fuzz targets and every library of the tree they link, directly or through others: the
# targets that the fuzzing configuration compiles with the fuzzer's coverage.
function(_velto_fuzz_closure out)
  set(pending velto_fuzzsupport)
  get_property(fuzz_targets GLOBAL PROPERTY VELTO_FUZZ_TARGET_LIST)
  list(APPEND pending ${fuzz_targets})
  set(closure "")
  while(pending)
    list(POP_FRONT pending target)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
      set(target ${aliased})
    endif()
    get_target_property(imported ${target} IMPORTED)
    if(imported OR target IN_LIST closure)
      continue()
    endif()
    list(APPEND closure ${target})
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link AND NOT link MATCHES "^\\$<")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# Keeps a target out of the precompiled header and the unity batches (VELTO_NO_PCH, VELTO_NO_UNITY)
# when its own flags keep it from its group's header: with
# GLib's headers (they use the word "signals", which Qt's headers, read first, make a keyword), or
# where a dependency defines _REENTRANT (the compiled header would not be used anyway). Called
# where the target is made, since imported pkg-config targets are seen only in their folder.
function(_velto_check_pch target)
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(link IN LISTS links)
    # Only imported targets are read: a project target, a flag or a plain library name has no
    # outside headers or definitions to bring.
    if(NOT TARGET ${link})
      continue()
    endif()
    get_target_property(imported ${link} IMPORTED)
    if(imported)
      get_target_property(includes ${link} INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(options ${link} INTERFACE_COMPILE_OPTIONS)
      get_target_property(definitions ${link} INTERFACE_COMPILE_DEFINITIONS)
      if("${includes}" MATCHES "glib-2\\.0" OR "${options};${definitions}" MATCHES "_REENTRANT|-pthread")
        set_target_properties(${target} PROPERTIES VELTO_NO_PCH ON VELTO_NO_UNITY ON)
      endif()
    endif()
  endforeach()
endfunction()

# Whether a target links Qt Core, itself or through the targets it links (the precompiled header
# holds Qt's headers and definitions; a target without Qt would not use it).
function(_velto_links_qt target out)
  get_property(known GLOBAL PROPERTY VELTO_LINKS_QT_${target} SET)
  if(known)
    get_property(result GLOBAL PROPERTY VELTO_LINKS_QT_${target})
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY VELTO_LINKS_QT_${target} OFF)
  set(result OFF)
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(link IN LISTS links interface)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "^Qt6::")
      set(result ON)
      break()
    endif()
    # Flags and plain library names bring no Qt; targets are followed.
    if(NOT TARGET ${link})
      continue()
    endif()
    get_target_property(aliased ${link} ALIASED_TARGET)
    if(aliased)
      set(link ${aliased})
    endif()
    get_target_property(imported ${link} IMPORTED)
    if(NOT imported)
      _velto_links_qt(${link} sub)
      if(sub)
        set(result ON)
        break()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY VELTO_LINKS_QT_${target} ${result})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Whether AUTOMOC has anything to do for a target: a Qt object declared (or a moc file included)
# in one of its sources, or in a header it lists or that sits beside one of its sources under the
# source's name, which is where AUTOMOC looks. Its pass costs a process and a scan per target, and
# most test programs declare no Qt object of their own. A generated source counts as needing it.
function(_velto_needs_moc target sources out)
  get_target_property(dir ${target} SOURCE_DIR)
  set(result OFF)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      set(result ON)
      break()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      set(source ${dir}/${source})
    endif()
    get_property(generated SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY GENERATED)
    if(generated OR source MATCHES "^${CMAKE_BINARY_DIR}/" OR NOT EXISTS ${source})
      set(result ON)
      break()
    endif()
    set(files ${source})
    if(source MATCHES "\\.(cpp|cc|cxx)$")
      get_filename_component(stem ${source} NAME_WE)
      get_filename_component(folder ${source} DIRECTORY)
      foreach(header ${stem}.h ${stem}.hpp ${stem}.hh ${stem}.hxx ${stem}_p.h)
        if(EXISTS ${folder}/${header})
          list(APPEND files ${folder}/${header})
        endif()
      endforeach()
    endif()
    foreach(file IN LISTS files)
      file(STRINGS ${file} hit REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include +[<\"](moc_|.*\\.moc[\">])" LIMIT_COUNT 1)
      if(hit)
        set(result ON)
        break()
      endif()
    endforeach()
    if(result)
      break()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Whether AUTOMOC will put a header's moc output in the target's own mocs_compilation.cpp:
# a header beside a source, declaring a Qt object, whose moc file that source does not include.
function(_velto_mocs_in_sources target sources out)
  get_target_property(dir ${target} SOURCE_DIR)
  set(result OFF)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$" OR source MATCHES "^${CMAKE_BINARY_DIR}/")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      set(source ${dir}/${source})
    endif()
    get_filename_component(stem ${source} NAME_WE)
    get_filename_component(folder ${source} DIRECTORY)
    if(NOT EXISTS ${folder}/${stem}.h)
      continue()
    endif()
    file(STRINGS ${folder}/${stem}.h qt_object REGEX "Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
    if(NOT qt_object)
      continue()
    endif()
    file(STRINGS ${source} own_moc REGEX "#include \"moc_${stem}\\.cpp\"" LIMIT_COUNT 1)
    if(NOT own_moc)
      set(result ON)
      break()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Applies the above to one target; fuzzed: the targets that take the fuzzer's coverage. A target
# made elsewhere than in its sources' folder names that folder in its VELTO_FOLDER property.
function(_velto_finish_target target fuzzed)
  get_target_property(type ${target} TYPE)
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc AND NOT type STREQUAL "INTERFACE_LIBRARY")
    _velto_moc_wrapper(moc)
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${moc})
  endif()
  get_target_property(dir ${target} VELTO_FOLDER)
  if(NOT dir)
    get_target_property(dir ${target} SOURCE_DIR)
  endif()
  # The object libraries that qt_add_qml_module adds beside a module (its compiled resources,
  # the loader of its compiled QML, the import of its static plugin) hold no Qt objects; a moc
  # pass over each would only cost a process and a scan.
  if(type STREQUAL "OBJECT_LIBRARY" AND target MATCHES "_(resources_[0-9]+|qmlcache|plugin_init)$")
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    return()
  endif()
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$"
     OR NOT dir MATCHES "^${PROJECT_SOURCE_DIR}/(src|previews|tests|bench)(/|$)"
     OR target MATCHES "^velto_pch_")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_property(batched_generated GLOBAL PROPERTY VELTO_UNITY_GENERATED_FILES)
  set(has_cxx OFF)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.(cpp|cc|cxx)$")
      set(has_cxx ON)
      get_property(generated SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY GENERATED)
      if(source MATCHES "\\.rcc/qmlcache/.+_(qml|js|mjs)\\.cpp$")
        # qmlcachegen's output: every file in a namespace of its own, safe to batch.
      elseif(source MATCHES "_(qmltyperegistrations|qmlcache_loader)\\.cpp$")
        # qmltyperegistrar's: it includes the module's headers, which its batch has parsed already;
        # qmlcachegen's loader (see velto_qml_module) needs only the Qt headers the batch has.
      elseif(source IN_LIST batched_generated)
        # Written by this project's own functions for a batch (VELTO_UNITY_GENERATED_FILES).
      elseif(generated OR source MATCHES "^${CMAKE_BINARY_DIR}/")
        set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
  if(NOT has_cxx)
    return()
  endif()
  get_target_property(automoc ${target} AUTOMOC)
  get_target_property(qml_uri ${target} QT_QML_MODULE_URI)
  if(automoc AND NOT qml_uri)
    _velto_needs_moc(${target} "${sources}" needs_moc)
    if(NOT needs_moc)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endif()

  set(coverage OFF)
  if(target IN_LIST fuzzed)
    set(coverage ON)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()

  get_target_property(no_unity ${target} VELTO_NO_UNITY)
  if(VELTO_UNITY AND NOT no_unity)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELTO_UNITY_BATCH})
    # GCC takes the batched files for headers, and warns of every class in a file's anonymous
    # namespace that a class of the file derives from (as TEST_F does); in a source file that is
    # as meant.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
  endif()

  set(light OFF)
  if(VELTO_LIGHT_OPT AND dir MATCHES "^${PROJECT_SOURCE_DIR}/src(/|$)")
    set(light ON)
    foreach(keep IN LISTS VELTO_FULL_OPT_DIRS)
      if(dir MATCHES "^${PROJECT_SOURCE_DIR}/src/${keep}(/|$)")
        set(light OFF)
      endif()
    endforeach()
    if(light)
      # -freorder-functions, which -O2 brings and -O1 lacks, puts the static initialisers in
      # .text.startup and the code GCC sees as unlikely in .text.unlikely; kept grouped by the
      # linker, start-up then faults in a few pages of the program rather than most of it.
      target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:${VELTO_LIGHT_OPT_FLAG}>
        $<$<AND:$<CONFIG:RelWithDebInfo,Release,MinSizeRel>,$<COMPILE_LANG_AND_ID:CXX,GNU>>:-freorder-functions>)
    endif()
  endif()

  # The test programs and their helpers, unoptimised (see velto_test).
  set(plain OFF)
  if(light AND VELTO_LIGHT_OPT_FLAG STREQUAL "-O0")
    set(plain ON)
  endif()
  get_target_property(optimized ${target} VELTO_OPTIMIZED)
  if(dir MATCHES "^${PROJECT_SOURCE_DIR}/(tests|previews)(/|$)" AND NOT dir MATCHES "^${PROJECT_SOURCE_DIR}/tests/fuzz(/|$)"
     AND NOT optimized)
    set(plain ON)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  get_target_property(fuzz_light ${target} VELTO_FUZZ_LIGHT)
  if(fuzz_light AND VELTO_LIGHT_OPT AND VELTO_LIGHT_OPT_FLAG STREQUAL "-O0")
    set(plain ON)
    target_compile_options(${target} PRIVATE -O0)
  endif()

  get_target_property(no_pch ${target} VELTO_NO_PCH)
  get_target_property(own_pch ${target} PRECOMPILE_HEADERS)
  get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(NOT VELTO_PCH OR no_pch OR own_pch OR reuse)
    return()
  endif()
  _velto_links_qt(${target} with_qt)
  if(NOT with_qt)
    return()
  endif()
  get_target_property(links ${target} LINK_LIBRARIES)
  if("GTest::gtest" IN_LIST links)
    _velto_pch_holder(tests ${plain} ${coverage} holder)
  else()
    _velto_pch_holder(common ${plain} ${coverage} holder)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
  # AUTOMOC's own file is empty when the target's sources include their moc files, and then
  # loading the precompiled header would be nearly all of its cost.
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc)
    _velto_mocs_in_sources(${target} "${sources}" own_mocs)
    get_target_property(bin ${target} BINARY_DIR)
    set(mocs ${bin}/${target}_autogen/mocs_compilation.cpp)
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT own_mocs)
      set_property(SOURCE ${mocs} TARGET_DIRECTORY ${target} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    elseif(unity)
      # The moc output of the target's headers is compiled in its last unity batch rather than on
      # its own: there the precompiled header is loaded once and the headers the batch shares
      # are parsed once.
      set(wrapper ${bin}/${target}_autogen_unity/mocs.cpp)
      file(CONFIGURE OUTPUT ${wrapper} CONTENT "#include \"${mocs}\"\n")
      target_sources(${target} PRIVATE ${wrapper})
      set_property(SOURCE ${wrapper} TARGET_DIRECTORY ${target} PROPERTY SKIP_AUTOMOC ON)
      set_property(SOURCE ${mocs} TARGET_DIRECTORY ${target} PROPERTY HEADER_FILE_ONLY ON)
    endif()
  endif()
endfunction()

function(velto_finish_targets)
  foreach(label IN LISTS VELTO_INSTRUMENTED_ONLY_LABELS)
    # A label with no test program in this configuration has none to leave out.
    if(NOT TARGET velto_tests_${label})
      continue()
    endif()
    get_target_property(programs velto_tests_${label} MANUALLY_ADDED_DEPENDENCIES)
    set_target_properties(${programs} PROPERTIES EXCLUDE_FROM_ALL ON)
  endforeach()
  _velto_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(fuzzed "")
  if(VELTO_FUZZ)
    _velto_fuzz_closure(fuzzed)
  endif()
  foreach(target IN LISTS targets)
    _velto_finish_target(${target} "${fuzzed}")
  endforeach()
endfunction()
