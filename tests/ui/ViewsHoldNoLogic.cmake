# The view areas under src/ui hold views and their models only (src/README.md): their service
# calls and database work live in the logic libraries they call. Fails when a file under src/ui
#   - includes a database header (SQLiteCpp, sqlite3, the store's database, its queue, schema or
#     migrations), or the service client (api/VeltoClient.h, an area's client api/<Area>Client.h or
#     the connection under them, api/ServiceConnection.h);
#   - holds an SQL statement in a string.
# The files of ALLOWED are the ones still waiting for their move; the check prints them, and fails
# when one of them no longer needs its place on the list.
# cmake -DSOURCE_DIR=<checkout> -P ViewsHoldNoLogic.cmake
cmake_minimum_required(VERSION 3.25)

set(ALLOWED
)

set(include_pattern
  "#[ \t]*include[ \t]*[<\"](SQLiteCpp/[^>\"]*|sqlite3\\.h|store/(Database|DatabaseQueue|AppDatabase|Schema|Migrator)\\.h|api/(ServiceConnection|[A-Za-z]*Client)\\.h)[>\"]")
set(sql_pattern "\"[ \t]*(SELECT [^\"]* FROM|INSERT (OR [A-Z]+ )?INTO|UPDATE [A-Za-z_]+ SET|DELETE FROM|CREATE (TABLE|INDEX|VIRTUAL TABLE))[ \t]")

# What the check reads for must be found in what it is made to catch, or it would pass anything.
foreach(sample "#include \"api/VeltoClient.h\"" "#include <SQLiteCpp/Statement.h>" "#include \"store/Database.h\""
               "#include \"api/FolderClient.h\"" "#include \"api/ServiceConnection.h\"")
  if(NOT sample MATCHES "${include_pattern}")
    message(FATAL_ERROR "the include pattern misses ${sample}")
  endif()
endforeach()
foreach(sample "db.exec(\"DELETE FROM meetings WHERE id = ?\")" "\"SELECT id FROM meetings\"")
  if(NOT sample MATCHES "${sql_pattern}")
    message(FATAL_ERROR "the SQL pattern misses ${sample}")
  endif()
endforeach()
foreach(sample "#include \"api/APIError.h\"" "#include \"store/MeetingLibrary.h\"" "\"Delete from this computer\"")
  if(sample MATCHES "${include_pattern}" OR sample MATCHES "${sql_pattern}")
    message(FATAL_ERROR "the patterns take ${sample} for logic")
  endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/ui/*.h ${SOURCE_DIR}/src/ui/*.cpp)
list(SORT sources)
set(problems "")
set(still_allowed "")
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/src/${source} lines)
  set(found "")
  foreach(line IN LISTS lines)
    if(line MATCHES "${include_pattern}")
      list(APPEND found "includes ${CMAKE_MATCH_1}")
    elseif(line MATCHES "${sql_pattern}")
      list(APPEND found "runs SQL (${CMAKE_MATCH_1} …)")
    endif()
  endforeach()
  list(FIND ALLOWED ${source} allowed)
  if(found AND allowed GREATER -1)
    list(APPEND still_allowed ${source})
  elseif(found)
    list(JOIN found ", " what)
    list(APPEND problems "src/${source} ${what}: move that into the logic library it calls")
  endif()
endforeach()
foreach(source IN LISTS ALLOWED)
  list(FIND still_allowed ${source} kept)
  if(kept EQUAL -1)
    list(APPEND problems "src/${source} is on the list of files still allowed, but holds no database or client work any more: take it off ALLOWED in tests/ui/ViewsHoldNoLogic.cmake")
  endif()
endforeach()
foreach(source IN LISTS still_allowed)
  message(STATUS "still allowed until its logic moves: src/${source}")
endforeach()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Views that hold logic:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files under src/ui hold no database or service client work")
