# The time every file in the packages carries, in seconds since 1970, as
# source_date: SOURCE_DATE_EPOCH when it is set, else the last commit's
# when git is found and the tree is a checkout of its own, else the date
# of the newest entry of the changelog the packages carry (no git, a tree
# without its history as a source archive unpacks, or one inside another
# repository), never a file's time. So two builds of one commit give the
# same packages, and so do two builds of one source archive.

# The newest entry's date, "Sat, 26 Dec 2026 00:00:00 +0000" in its
# " -- Maintainer  date" line, in seconds.
function(changelog_date changelog result)
  file(STRINGS ${changelog} lines REGEX "^ -- .*  ")
  list(GET lines 0 line)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT line MATCHES "  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "${changelog}: no date in the newest entry's last line: ${line}")
  endif()
  set(day ${CMAKE_MATCH_1})
  list(FIND months ${CMAKE_MATCH_2} month)
  set(year ${CMAKE_MATCH_3})
  # The leading zeros off, so that math(EXPR) never reads them as octal.
  foreach(part hour:4 minute:5 second:6 zoneHours:8 zoneMinutes:9)
    string(REPLACE ":" ";" part ${part})
    list(GET part 0 name)
    list(GET part 1 index)
    string(REGEX REPLACE "^0" "" ${name} "${CMAKE_MATCH_${index}}")
    if(${name} STREQUAL "")
      set(${name} 0)
    endif()
  endforeach()
  string(REGEX REPLACE "^0" "" day ${day})
  set(sign ${CMAKE_MATCH_7})
  if(month EQUAL -1)
    message(FATAL_ERROR "${changelog}: no such month in ${line}")
  endif()
  # Days since 1970-01-01 of a date in the Gregorian calendar, the year
  # taken from March on so that the leap day ends it.
  math(EXPR month "${month} + 1")
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR shifted "${month} + 9")
  else()
    math(EXPR shifted "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR yearOfEra "${year} - ${era} * 400")
  math(EXPR dayOfYear "(153 * ${shifted} + 2) / 5 + ${day} - 1")
  math(EXPR dayOfEra "${yearOfEra} * 365 + ${yearOfEra} / 4 - ${yearOfEra} / 100 + ${dayOfYear}")
  math(EXPR days "${era} * 146097 + ${dayOfEra} - 719468")
  math(EXPR seconds "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second}")
  math(EXPR zone "${zoneHours} * 3600 + ${zoneMinutes} * 60")
  if(sign STREQUAL "+")
    math(EXPR seconds "${seconds} - ${zone}")
  else()
    math(EXPR seconds "${seconds} + ${zone}")
  endif()
  set(${result} ${seconds} PARENT_SCOPE)
endfunction()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source_date $ENV{SOURCE_DATE_EPOCH})
else()
  # The tree's own history only: a tree unpacked inside another repository
  # takes nothing from that one's.
  find_package(Git QUIET)
  if(Git_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_path)
    if(top AND EXISTS "${top}")
      file(REAL_PATH "${top}" top)
    endif()
    if(top STREQUAL source_path)
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                      OUTPUT_VARIABLE source_date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(NOT source_date MATCHES "^[0-9]+$")
    changelog_date(${CMAKE_CURRENT_SOURCE_DIR}/changelog.in source_date)
  endif()
endif()
