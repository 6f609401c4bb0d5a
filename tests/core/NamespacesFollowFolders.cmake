# A file under src/<a>/<b>/ declares what it defines in namespace velto::<a>::<b>: one namespace
# per folder level, the folder `export` spelt `exporting` (a C++ keyword), a sub-library such as
# src/ask/cards in velto::ask::cards (src/README.md). A file may also open other namespaces to
# forward-declare their types, and nest namespaces inside its own (detail, testing, …).
# Fails when a file declares namespaces of velto at the start of a line and none is its folder's
# (or inside it). The folders of PENDING are the ones still waiting for their move; the check
# prints them, and fails when one of them already follows the rule.
# cmake -DSOURCE_DIR=<checkout> -P NamespacesFollowFolders.cmake
cmake_minimum_required(VERSION 3.25)

set(PENDING
  core
  transcription transcription/cloud
  transcription/ondevice
)

set(declaration_pattern "^namespace[ \t]+(velto(::[A-Za-z_][A-Za-z0-9_]*)*)[ \t]*\\{")

# The pattern must take what it is made to catch, or it would pass anything.
foreach(sample "namespace velto::ask::views {" "namespace velto {" "namespace velto::exporting::views::detail {")
  if(NOT sample MATCHES "${declaration_pattern}")
    message(FATAL_ERROR "the namespace pattern misses ${sample}")
  endif()
endforeach()
foreach(sample "namespace {" "    namespace velto::ui {" "using namespace velto::ui;" "namespace formats = ui::kit::formats;")
  if(sample MATCHES "${declaration_pattern}")
    message(FATAL_ERROR "the namespace pattern takes ${sample} for a declaration")
  endif()
endforeach()

function(folder_namespace folder out)
  if(folder STREQUAL ".")
    set(${out} "velto" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "/" ";" parts "${folder}")
  set(ns "velto")
  foreach(part IN LISTS parts)
    if(part STREQUAL "export")
      set(part "exporting")
    endif()
    string(APPEND ns "::${part}")
  endforeach()
  set(${out} "${ns}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
list(SORT sources)
set(problems "")
set(pending_failing "")
foreach(source IN LISTS sources)
  get_filename_component(folder ${source} DIRECTORY)
  if(folder STREQUAL "")
    set(folder ".")
  endif()
  folder_namespace(${folder} expected)
  file(STRINGS ${SOURCE_DIR}/src/${source} lines REGEX "^namespace[ \t]+velto")
  set(declared "")
  set(follows FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "${declaration_pattern}")
      set(ns "${CMAKE_MATCH_1}")
      list(APPEND declared ${ns})
      string(FIND "${ns}::" "${expected}::" at)
      if(at EQUAL 0)
        set(follows TRUE)
      endif()
    endif()
  endforeach()
  if(NOT declared OR follows)
    continue()
  endif()
  list(FIND PENDING ${folder} pending)
  if(pending GREATER -1)
    list(APPEND pending_failing ${folder})
  else()
    list(REMOVE_DUPLICATES declared)
    list(JOIN declared ", " what)
    list(APPEND problems "src/${source} declares ${what}, not ${expected}")
  endif()
endforeach()

list(REMOVE_DUPLICATES pending_failing)
foreach(folder IN LISTS PENDING)
  list(FIND pending_failing ${folder} failing)
  if(failing EQUAL -1)
    list(APPEND problems "src/${folder} already follows the rule: take it off PENDING")
  endif()
endforeach()
list(LENGTH PENDING pending_count)
list(JOIN PENDING " " pending_text)
message(STATUS "${pending_count} folders still waiting for their namespace: ${pending_text}")
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "namespaces that do not follow their folder:\n  ${text}")
endif()
