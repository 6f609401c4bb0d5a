# The linker's order of start-up's functions (src/app/startup.order) still names the program's
# functions: fails when more of the ones it lists are gone from velto than MOST_GONE per cent
# (renamed or removed since scripts/startup-order wrote it), naming the first of them. A function
# the order does not name is laid out as before, so a list that drifts a little costs only memory;
# one that has drifted this far is written again with scripts/startup-order.
# cmake -DNM=<nm> -DPROGRAM=<velto> -DORDER=<startup.order> -DMOST_GONE=<per cent> -P StartupOrderCurrent.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NM} --defined-only ${PROGRAM} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "[^ \n]+\n" defined "${listing}")
list(TRANSFORM defined STRIP)
foreach(symbol IN LISTS defined)
  set(present_${symbol} 1)
endforeach()
file(STRINGS ${ORDER} ordered REGEX "^[^#]")
list(LENGTH ordered count)
set(gone "")
foreach(symbol IN LISTS ordered)
  if(NOT DEFINED present_${symbol})
    list(APPEND gone ${symbol})
  endif()
endforeach()
list(LENGTH gone gone_count)
math(EXPR allowed "${count} * ${MOST_GONE} / 100")
if(count EQUAL 0 OR gone_count GREATER allowed)
  list(SUBLIST gone 0 10 first)
  list(JOIN first "\n  " text)
  message(FATAL_ERROR "${gone_count} of the ${count} functions of startup.order are gone from velto "
    "(at most ${allowed} may be): run scripts/startup-order. The first:\n  ${text}")
endif()
message(STATUS "${gone_count} of the ${count} functions of startup.order are gone from velto")
