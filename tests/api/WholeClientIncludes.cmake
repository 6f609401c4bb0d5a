# Code reaches the service through its area's client header (src/README.md, "The service client"):
# api/VeltoClient.h, the client with every area, is included only where the client is made and
# handed out (the program's wiring under src/app/wiring, the account service over it, and
# src/api/VeltoClient.cpp, which gives each area of it). Fails when another file of src/ includes
# it; the files of ALLOWED are the ones still waiting for their area's header, printed as the check
# runs, and one that no longer includes it must leave the list.
# cmake -DSOURCE_DIR=<checkout> -P WholeClientIncludes.cmake
cmake_minimum_required(VERSION 3.25)

set(ALLOWED
)
set(MAKERS_PATTERN "^(app/wiring/|accounts/ClientAccountService\\.h$|api/VeltoClient\\.cpp$)")
set(include_pattern "#[ \t]*include[ \t]*[<\"]api/VeltoClient\\.h[>\"]")

if(NOT "#include \"api/VeltoClient.h\"" MATCHES "${include_pattern}" OR "#include \"api/FolderClient.h\"" MATCHES "${include_pattern}")
  message(FATAL_ERROR "the include pattern does not tell the whole client from an area's")
endif()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
list(SORT sources)
set(problems "")
set(includers "")
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/src/${source} lines REGEX "${include_pattern}")
  if(NOT lines)
    continue()
  endif()
  list(APPEND includers ${source})
  list(FIND ALLOWED ${source} allowed)
  if(source MATCHES "${MAKERS_PATTERN}")
    continue()
  elseif(allowed GREATER -1)
    message(STATUS "still allowed until it uses its area's client: src/${source}")
  else()
    list(APPEND problems "src/${source} includes api/VeltoClient.h: include the client header of the area it calls")
  endif()
endforeach()
foreach(source IN LISTS ALLOWED)
  list(FIND includers ${source} found)
  if(found EQUAL -1)
    list(APPEND problems "src/${source} no longer includes api/VeltoClient.h: take it off ALLOWED in tests/api/WholeClientIncludes.cmake")
  endif()
endforeach()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The whole client where an area's would do:\n  ${text}")
endif()
list(LENGTH includers count)
message(STATUS "api/VeltoClient.h is included by ${count} files of src/")
