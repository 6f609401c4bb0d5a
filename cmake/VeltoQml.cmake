# Helpers for the folders that hold views: one QML module per folder, its view tests and its
# screenshots.
#
# ---------------------------------------------------------------------------------------------
# velto_qml_module(<name> URI Velto.<Area>      (or Velto.<Area>.Previews: a module of previews/)
#                  [SOURCES a.cpp a.h ...]      C++ models; QML_ELEMENT / QML_SINGLETON types register
#                  [QML_FILES qml/Page.qml ...] every file under the folder's qml/ subfolder
#                  [SINGLETONS qml/Tokens.qml]  QML files that are singletons (also listed in QML_FILES)
#                  [RESOURCES images/x.svg ...] further files served from the module's resource folder
#                  [IMPORTS Velto.Kit ...]      the Velto modules its QML may import (layering)
#                  [LINKS velto::store ...])    C++ libraries it links
#
# Makes the static library velto_<name> (alias velto::<name>, include directory src/) that is at
# the same time the backing library of the QML module <URI>, and the module's static plugin
# velto_<name>_plugin. QML files lie in the folder's qml/ subfolder and are served without it:
#   qml/Gallery.qml of Velto.Kit  →  qrc:/Velto/Kit/Gallery.qml
# (Qt 6.4 has no QQmlApplicationEngine::loadFromModule: load that URL.) The module's own C++ links
# the libraries of the modules it imports, so linking one module brings the ones below it.
#
# An executable that shows views links the plugins and imports them as static plugins; the class
# name is the URI with dots as underscores followed by "Plugin":
#   target_link_libraries(velto PRIVATE velto::ui_kit_plugin)        # in CMake
#   #include <QtQml/qqmlextensionplugin.h>
#   Q_IMPORT_QML_PLUGIN(Velto_KitPlugin)                               # once, in main.cpp
#   engine.addImportPath(QStringLiteral("qrc:/"));                     # modules live at qrc:/Velto/…
# velto_qml_plugin_imports(<out-var> <module names>) writes those Q_IMPORT_QML_PLUGIN lines for a
# set of modules and everything they import.
#
# A CTest test "<name>_qml_imports" (label ui) fails when a QML file of the module imports a Velto
# module that is not in IMPORTS.
#
# ---------------------------------------------------------------------------------------------
# velto_qml_test(<name> LABEL <label> QML_DIR <dir> [LINKS velto::ui_kit ...] [SETUP fixtures.cpp]
#                [ENV k=v ...] [PROGRAM <name>] [NO_TEST])
#
# A Qt Quick Test suite over the tst_*.qml files of QML_DIR, run under the virtual display of
# scripts/with-services (xcb, with a private D-Bus session and accessibility on). The suites of a
# label are one executable, velto_qml_tests_<label>, run as `velto_qml_tests_<label> -input
# <QML_DIR>`; PROGRAM names another (velto_qml_tests_<PROGRAM>), for suites whose views must not
# find the modules the label's other suites link (the shell stands in for pages it cannot load).
# Its setup
#   - imports every linked Velto module as a static plugin and puts qrc:/ on the import path;
#   - runs the fixture registrations of the suite's SETUP files (VELTO_QML_FIXTURES in
#     ui/QmlFixtures.h), and no other suite's;
#   - fails the running test on ANY Qt or QML warning (ignoreWarning() still works);
#   - offers the singleton VeltoTest (import Velto.Testing): verifyAccessible(root) fails every
#     visible item under root that takes clicks or keyboard focus and has no accessible name or
#     role, read through QAccessible (Accessible.ignored: true exempts an item);
#     accessibilityProblems(root) returns the same findings as a list.
# Items are found by objectName (TestCase.findChild), never by position. TestCase itself is
# invisible: put what a test shows into a visible Item around it (see tests/ui/kit/qml).
# NO_TEST puts the suite in the executable without registering a test (for tests that run it
# their own way, with -input QML_DIR).
#
# ---------------------------------------------------------------------------------------------
# velto_qml_view(<module name> AREA <area> VIEW <view> QML <file under qml/> [SIZE <w>x<h>]
#                [SETUP fixtures.cpp])
#
# Adds a view to the screenshot registry. scripts/screenshots renders each registered view with
# its fixtures, light and dark, into build/screenshots/<area>-<view>-<appearance>.png; the test
# "ui_screenshots" (label ui) renders them all and checks each exists and is not blank. A view
# whose page needs models gives a preview file in the area's previews module (for example
# previews/ui/home/qml/HomePreview.qml of Velto.Home.Previews) that builds them from the
# module's sample types, or registers them in SETUP. The product's modules hold no preview:
# velto_qml_view is called from previews/ only (built with the tests; see previews/README.md).
# ---------------------------------------------------------------------------------------------

find_package(Qt6 REQUIRED COMPONENTS Gui Qml Quick QuickTest Svg Test)
set(VELTO_QML_DIR ${CMAKE_CURRENT_LIST_DIR})
# qmlcachegen checks every QML file and compiles it to byte code at build time. Its ahead-of-time
# compiler can also turn bindings and functions into C++, which then costs more to compile than
# the views' own C++ models; byte code alone runs the same views (the engine compiles functions
# that run often itself), so that C++ is made only on request.
option(VELTO_QML_AOT "Compile the QML files' bindings and functions to C++ as well as to byte code" OFF)
# OFF: the QML files go into the modules' resources as text and the engine compiles them when a
# view loads (the instrumented build, whose views only the app's tests load, takes this).
option(VELTO_QML_CACHEGEN "Check and compile the QML files at build time" ON)

# Qt's qt_target_qml_sources copies each QML file and resource of a module into the module's
# build folder (its OUTPUT_DIRECTORY) for its tools, at configure time with a `cmake -E
# copy_if_different` process per file (with a few hundred files, most of the configure step) and
# again at build time, unless the file already lies where its copy would go. _velto_qml_links
# makes that place a symbolic link to the source, in this process, and the module is given the
# links: Qt then copies nothing, and what its tools read in the build folder is always the source
# itself. velto_qml_module gives it every file; a module's list that adds QML files later uses
# velto_qml_sources, not qt_target_qml_sources.
#   _velto_qml_links(<out-var> <module output folder> <files...>)
# Each file is served under its QT_RESOURCE_ALIAS (set on the source) or its path as given; the
# link gets that alias and the source's singleton mark. <out-var>: the links, in order.
function(_velto_qml_links out dir)
  set(links "")
  foreach(f IN LISTS ARGN)
    get_filename_component(abs ${f} ABSOLUTE)
    get_source_file_property(alias ${f} QT_RESOURCE_ALIAS)
    if(NOT alias)
      set(alias ${f})
    endif()
    if(IS_ABSOLUTE ${alias})
      message(FATAL_ERROR "${f}: a QML file or resource of a module needs a relative path or a QT_RESOURCE_ALIAS")
    endif()
    set(link ${dir}/${alias})
    get_filename_component(link_dir ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${link_dir})
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} points_to)
    else()
      set(points_to "")
      if(EXISTS ${link})
        file(REMOVE ${link})
      endif()
    endif()
    if(NOT points_to STREQUAL abs)
      file(CREATE_LINK ${abs} ${link} SYMBOLIC)
    endif()
    set_source_files_properties(${link} PROPERTIES QT_RESOURCE_ALIAS "${alias}")
    get_source_file_property(singleton ${f} QT_QML_SINGLETON_TYPE)
    if(singleton)
      set_source_files_properties(${link} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
    endif()
    list(APPEND links ${link})
  endforeach()
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# velto_qml_sources(<target> QML_FILES qml/a.qml ...)
# Adds QML files to a module made by velto_qml_module after the fact, served without their qml/
# prefix like the module's own (qt_target_qml_sources through _velto_qml_links).
function(velto_qml_sources target)
  cmake_parse_arguments(ARG "" "" "QML_FILES" ${ARGN})
  foreach(f IN LISTS ARG_QML_FILES)
    string(REGEX REPLACE "^qml/" "" alias "${f}")
    set_source_files_properties(${f} PROPERTIES QT_RESOURCE_ALIAS "${alias}")
  endforeach()
  get_target_property(dir ${target} QT_QML_MODULE_OUTPUT_DIRECTORY)
  _velto_qml_links(links ${dir} ${ARG_QML_FILES})
  qt_target_qml_sources(${target} QML_FILES ${links} NO_LINT)
endfunction()

function(_velto_qml_uri_path out uri)
  string(REPLACE "." "/" path "${uri}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

function(velto_qml_module name)
  cmake_parse_arguments(ARG "" "URI" "SOURCES;QML_FILES;SINGLETONS;RESOURCES;IMPORTS;LINKS" ${ARGN})
  if(NOT ARG_URI MATCHES "^Velto\\.[A-Z][A-Za-z]*(\\.Previews)?$")
    message(FATAL_ERROR "velto_qml_module(${name}): URI must be Velto.<Area> or Velto.<Area>.Previews, got '${ARG_URI}'")
  endif()
  set(target velto_${name})
  _velto_qml_uri_path(uri_path "${ARG_URI}")

  set(import_targets "")
  set(closure ${name})
  foreach(uri IN LISTS ARG_IMPORTS)
    get_property(dep GLOBAL PROPERTY VELTO_QML_URI_${uri})
    if(NOT dep)
      message(FATAL_ERROR "velto_qml_module(${name}): imports ${uri}, which no folder above it defines")
    endif()
    list(APPEND import_targets velto::${dep})
    get_property(dep_closure GLOBAL PROPERTY VELTO_QML_CLOSURE_${dep})
    list(APPEND closure ${dep_closure})
  endforeach()
  list(REMOVE_DUPLICATES closure)

  add_library(${target} STATIC ${ARG_SOURCES})
  add_library(velto::${name} ALIAS ${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_URI MATCHES "\\.Previews$")
    # A previews module (previews/, see previews/README.md) builds on the test tree's helpers.
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/previews ${PROJECT_SOURCE_DIR}/tests)
  endif()
  target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick ${import_targets} ${ARG_LINKS})

  set(qml_files "")
  foreach(f IN LISTS ARG_QML_FILES)
    if(NOT f MATCHES "^qml/")
      message(FATAL_ERROR "velto_qml_module(${name}): QML files lie under qml/, got ${f}")
    endif()
    string(REGEX REPLACE "^qml/" "" alias "${f}")
    set_source_files_properties(${f} PROPERTIES QT_RESOURCE_ALIAS "${alias}")
    list(APPEND qml_files ${f})
  endforeach()
  foreach(f IN LISTS ARG_SINGLETONS)
    set_source_files_properties(${f} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
  endforeach()

  set(output_dir ${PROJECT_BINARY_DIR}/qml/${uri_path})
  _velto_qml_links(qml_links ${output_dir} ${qml_files})
  set(extra "")
  if(ARG_RESOURCES)
    _velto_qml_links(resource_links ${output_dir} ${ARG_RESOURCES})
    set(extra RESOURCES ${resource_links})
  endif()
  if(NOT VELTO_QML_CACHEGEN)
    list(APPEND extra NO_CACHEGEN)
  endif()
  qt_add_qml_module(${target}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /
    PLUGIN_TARGET ${target}_plugin
    OUTPUT_DIRECTORY ${output_dir}
    QML_FILES ${qml_links}
    ${extra}
    OUTPUT_TARGETS made
    NO_LINT)
  if(NOT VELTO_QML_AOT)
    set_property(TARGET ${target} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
  endif()
  # Qt puts two small generated files of a static module in object libraries of their own, so that
  # every program linking the module takes them: the loader of the compiled QML (a static
  # constructor) and the import of the static plugin. Each cost a compilation of the Qt headers
  # (3 s and 2.5 s). The loader is compiled in the module library's batch instead, which every
  # program that imports the module links (the plugin refers to its type registration, in the same
  # object); the import is left out, as every program that shows views imports its modules itself
  # (Q_IMPORT_QML_PLUGIN, velto_qml_plugin_imports). Both object libraries then compile an empty file.
  # (Without compilation at build time, VELTO_QML_CACHEGEN OFF, there is no loader.)
  set(loader ${CMAKE_CURRENT_BINARY_DIR}/.rcc/qmlcache/${target}_qmlcache_loader.cpp)
  if(${target}_qmlcache IN_LIST made)
    target_sources(${target} PRIVATE ${loader})
    set_property(TARGET ${target}_qmlcache PROPERTY SOURCES ${VELTO_QML_DIR}/EmptyUnit.cpp)
  endif()
  set_property(TARGET ${target}_plugin_init PROPERTY SOURCES ${VELTO_QML_DIR}/EmptyUnit.cpp)
  add_library(velto::${name}_plugin ALIAS ${target}_plugin)

  set_property(GLOBAL PROPERTY VELTO_QML_URI_${ARG_URI} ${name})
  set_property(GLOBAL PROPERTY VELTO_QML_MODULE_${name} ${ARG_URI})
  set_property(GLOBAL PROPERTY VELTO_QML_CLOSURE_${name} ${closure})
  set_property(GLOBAL APPEND PROPERTY VELTO_QML_MODULES ${name})

  # The layering test is added at the end of the top directory (tests are enabled only there).
  set(files "")
  foreach(f IN LISTS qml_files)
    list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  string(REPLACE ";" "," files "${files}")
  set(allowed ${ARG_URI} ${ARG_IMPORTS})
  string(REPLACE ";" "," allowed "${allowed}")
  set_property(GLOBAL APPEND PROPERTY VELTO_QML_IMPORT_CHECKS "${name}|${ARG_URI}|${allowed}|${files}")
endfunction()

# The Q_IMPORT_QML_PLUGIN lines (one string) and plugin targets of modules and all they import.
function(velto_qml_plugin_imports out_lines out_targets)
  set(all "")
  foreach(m IN LISTS ARGN)
    get_property(c GLOBAL PROPERTY VELTO_QML_CLOSURE_${m})
    list(APPEND all ${c})
  endforeach()
  list(REMOVE_DUPLICATES all)
  set(lines "")
  set(targets "")
  foreach(m IN LISTS all)
    get_property(uri GLOBAL PROPERTY VELTO_QML_MODULE_${m})
    string(REPLACE "." "_" cls "${uri}")
    string(APPEND lines "Q_IMPORT_QML_PLUGIN(${cls}Plugin)\n")
    list(APPEND targets velto_${m}_plugin)
  endforeach()
  set(${out_lines} "${lines}" PARENT_SCOPE)
  set(${out_targets} "${targets}" PARENT_SCOPE)
endfunction()

# Velto module names among link items ("velto::ui_kit" → ui_kit).
function(_velto_qml_linked_modules out)
  set(mods "")
  foreach(l IN LISTS ARGN)
    string(REGEX REPLACE "^velto::" "" n "${l}")
    get_property(uri GLOBAL PROPERTY VELTO_QML_MODULE_${n})
    if(uri)
      list(APPEND mods ${n})
    endif()
  endforeach()
  set(${out} "${mods}" PARENT_SCOPE)
endfunction()

# One link and one Qt Quick Test main per label rather than per folder (see above).
function(velto_qml_test name)
  cmake_parse_arguments(ARG "NO_TEST" "LABEL;QML_DIR;TIMEOUT;PROGRAM" "LINKS;SETUP;ENV" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "velto_qml_test: ${name} needs a LABEL")
  endif()
  if(NOT ARG_PROGRAM)
    set(ARG_PROGRAM ${ARG_LABEL})
  endif()
  _velto_qml_linked_modules(mods ${ARG_LINKS})
  list(APPEND mods ui_testing)
  velto_qml_plugin_imports(imports plugin_targets ${mods})
  set(runner velto_qml_tests_${ARG_PROGRAM})
  if(NOT TARGET ${runner})
    set(main ${PROJECT_BINARY_DIR}/velto_qml_tests/${ARG_PROGRAM}_main.cpp)
    add_executable(${runner} ${main})
    # Batched with the suites' set-ups, which include the same Qt Quick headers.
    set_property(GLOBAL APPEND PROPERTY VELTO_UNITY_GENERATED_FILES ${main})
    target_link_libraries(${runner} PRIVATE velto::ui_testing Qt6::QuickTest)
    set_property(GLOBAL APPEND PROPERTY VELTO_QML_TEST_PROGRAMS ${ARG_PROGRAM})
  endif()
  target_link_libraries(${runner} PRIVATE ${ARG_LINKS} ${plugin_targets})
  set(fixtures "")
  foreach(s IN LISTS ARG_SETUP)
    get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_property(added TARGET ${runner} PROPERTY VELTO_QML_SETUPS)
    if(NOT abs IN_LIST added)
      target_sources(${runner} PRIVATE ${abs})
      set_property(TARGET ${runner} APPEND PROPERTY VELTO_QML_SETUPS ${abs})
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    string(APPEND fixtures "\"${rel}\", ")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VELTO_QML_TEST_IMPORTS_${ARG_PROGRAM} ${mods})
  set_property(GLOBAL APPEND PROPERTY VELTO_QML_TEST_SUITES_${ARG_PROGRAM}
    "    {\"${name}\", \"${ARG_QML_DIR}\", {${fixtures}}},\n")
  if(ARG_NO_TEST)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-services display,dbus --
                                $<TARGET_FILE:${runner}> -input ${ARG_QML_DIR})
  # Built with the rest of its label (velto_tests_<label>), as the sanitizer run builds labels.
  if(NOT TARGET velto_tests_${ARG_LABEL})
    add_custom_target(velto_tests_${ARG_LABEL})
  endif()
  get_target_property(deps velto_tests_${ARG_LABEL} MANUALLY_ADDED_DEPENDENCIES)
  if(NOT runner IN_LIST deps)
    add_dependencies(velto_tests_${ARG_LABEL} ${runner})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1;VELTO_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ARG_ENV}")
endfunction()

# At the end of the top directory: each view test program's main, with the plugins and suites of
# all its folders (written once, so that a new configure leaves it untouched).
function(_velto_qml_tests_finalize)
  get_property(programs GLOBAL PROPERTY VELTO_QML_TEST_PROGRAMS)
  foreach(label IN LISTS programs)
    get_property(mods GLOBAL PROPERTY VELTO_QML_TEST_IMPORTS_${label})
    list(REMOVE_DUPLICATES mods)
    velto_qml_plugin_imports(imports plugin_targets ${mods})
    get_property(suites GLOBAL PROPERTY VELTO_QML_TEST_SUITES_${label})
    string(REPLACE ";" "" suites "${suites}")
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/velto_qml_tests/${label}_main.cpp CONTENT
"// Generated by velto_qml_test: the view test program velto_qml_tests_${label}.
#include <QtQml/qqmlextensionplugin.h>
#include \"ui/testing/QmlTestSetup.h\"
${imports}
int main(int argc, char** argv) {
    static const std::vector<velto::ui::testing::QmlSuite> suites = {
${suites}    };
    return velto::ui::testing::runQmlSuites(argc, argv, \"velto_qml_tests_${label}\", suites);
}
" @ONLY)
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _velto_qml_tests_finalize)

function(velto_qml_view module)
  cmake_parse_arguments(ARG "" "AREA;VIEW;QML;SIZE" "SETUP;LINKS" ${ARGN})
  get_property(uri GLOBAL PROPERTY VELTO_QML_MODULE_${module})
  if(NOT uri)
    message(FATAL_ERROR "velto_qml_view: ${module} is not a QML module")
  endif()
  if(NOT ARG_SIZE)
    set(ARG_SIZE 900x700)
  endif()
  _velto_qml_uri_path(uri_path "${uri}")
  string(REGEX REPLACE "^qml/" "" file "${ARG_QML}")
  set_property(GLOBAL APPEND PROPERTY VELTO_QML_VIEWS "${ARG_AREA}|${ARG_VIEW}|qrc:/${uri_path}/${file}|${ARG_SIZE}")
  set_property(GLOBAL APPEND PROPERTY VELTO_QML_VIEW_MODULES ${module})
  foreach(s IN LISTS ARG_SETUP)
    get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY VELTO_QML_VIEW_SETUPS ${abs})
  endforeach()
  # Libraries a view's set-up needs beyond the modules (such as the fake service).
  set_property(GLOBAL APPEND PROPERTY VELTO_QML_VIEW_LINKS ${ARG_LINKS})
endfunction()

# At the end of the top directory, when every folder has registered its modules and views: the
# layering tests, the screenshot tool with all views, and its test.
function(_velto_qml_screenshots_finalize)
  if(VELTO_BUILD_TESTS)
    get_property(checks GLOBAL PROPERTY VELTO_QML_IMPORT_CHECKS)
    foreach(c IN LISTS checks)
      string(REPLACE "|" ";" parts "${c}")
      list(GET parts 0 name)
      list(GET parts 1 uri)
      list(GET parts 2 allowed)
      list(LENGTH parts n)
      set(files "")
      if(n GREATER 3)
        list(GET parts 3 files)
      endif()
      add_test(NAME ${name}_qml_imports
        COMMAND ${CMAKE_COMMAND} -DFILES=${files} -DALLOWED=${allowed} -DMODULE=${uri}
                -P ${VELTO_QML_DIR}/VeltoQmlImports.cmake)
      set_tests_properties(${name}_qml_imports PROPERTIES LABELS ui)
    endforeach()
  endif()
  get_property(views GLOBAL PROPERTY VELTO_QML_VIEWS)
  get_property(modules GLOBAL PROPERTY VELTO_QML_VIEW_MODULES)
  if(VELTO_FUZZ OR NOT VELTO_BUILD_TESTS)
    return()
  endif()
  get_property(setups GLOBAL PROPERTY VELTO_QML_VIEW_SETUPS)
  if(NOT views)
    return()
  endif()
  list(REMOVE_DUPLICATES modules)
  if(setups)
    list(REMOVE_DUPLICATES setups)
  endif()
  velto_qml_plugin_imports(imports plugin_targets ${modules})
  set(entries "")
  foreach(v IN LISTS views)
    string(REPLACE "|" ";" parts "${v}")
    list(GET parts 0 area)
    list(GET parts 1 view)
    list(GET parts 2 url)
    list(GET parts 3 size)
    string(REPLACE "x" ";" wh "${size}")
    list(GET wh 0 w)
    list(GET wh 1 h)
    string(APPEND entries "    {\"${area}\", \"${view}\", \"${url}\", ${w}, ${h}},\n")
  endforeach()
  set(gen ${PROJECT_BINARY_DIR}/velto_screenshots_views.cpp)
  file(CONFIGURE OUTPUT ${gen} CONTENT
"// Generated: every view registered with velto_qml_view.
#include <QtQml/qqmlextensionplugin.h>
#include \"ui/screenshots/Views.h\"
${imports}
namespace velto::ui::screenshots {
const std::vector<View>& registeredViews() {
    static const std::vector<View> views = {
${entries}    };
    return views;
}
}  // namespace velto::ui::screenshots
" @ONLY)
  add_executable(velto-screenshots ${PROJECT_SOURCE_DIR}/tests/ui/screenshots/ScreenshotTool.cpp ${gen} ${setups})
  target_include_directories(velto-screenshots PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/previews)
  list(TRANSFORM modules PREPEND velto_)
  get_property(view_links GLOBAL PROPERTY VELTO_QML_VIEW_LINKS)
  if(view_links)
    list(REMOVE_DUPLICATES view_links)
  endif()
  target_link_libraries(velto-screenshots PRIVATE ${modules} ${plugin_targets} ${view_links} Qt6::Quick)
  # Made after velto_finish_targets ran, at the end of the top-level list.
  set_target_properties(velto-screenshots PROPERTIES VELTO_FOLDER ${PROJECT_SOURCE_DIR}/tests/ui/screenshots)
  _velto_finish_target(velto-screenshots "")
  if(VELTO_BUILD_TESTS)
    add_test(NAME ui_screenshots
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-services display,dbus --
              $<TARGET_FILE:velto-screenshots> --out ${PROJECT_BINARY_DIR}/screenshots-test --check)
    # COST: see velto_test. The check renders at half the pixels' scale: whether a view loads
    # cleanly and draws something does not depend on it, and the software rasteriser then takes
    # half the time (scripts/screenshots makes the pictures at full scale). PROCESSORS: it keeps a
    # processor busy from start to end; counted as two, it leaves a small machine room for only
    # one test beside it, so that a recording walk, whose recogniser must keep up with real time,
    # does not run beside it and the other tour at once (on 2 cores its lines then never came).
    set_tests_properties(ui_screenshots PROPERTIES LABELS ui TIMEOUT 300 COST 200 PROCESSORS 2
      ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=0.5")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _velto_qml_screenshots_finalize)
