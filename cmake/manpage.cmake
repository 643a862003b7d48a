# SPDX-License-Identifier: MIT
# Writes the man page of ledcfg-cli from its own --help texts, so the two
# never disagree: the programs and the commands are the ones the help lists.
# Run as: cmake -DCLI=path -DOUT=path -DVERSION=x -P manpage.cmake
function(help out)
  execute_process(COMMAND "${CLI}" ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${CLI} ${ARGN} --help failed")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The first word of each line of the section `heading` of a help text, up
# to the first line that is not one of its entries.
function(listed out text heading)
  string(REGEX REPLACE ".*\n${heading}:\n" "" rest "${text}")
  string(REPLACE ";" "," rest "${rest}")
  string(REPLACE "\n" ";" lines "${rest}")
  set(words "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^  ([a-z-]+)  ")
      break()
    endif()
    list(APPEND words "${CMAKE_MATCH_1}")
  endforeach()
  set(${out} "${words}" PARENT_SCOPE)
endfunction()

# roff takes a leading dot or quote as a request, and backslashes as escapes.
function(roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

help(main)
listed(programs "${main}" "Programs")
help(frame frame)
listed(commands "${frame}" "Commands")

roff(synopsis "${main}")
set(page ".TH LEDCFG-CLI 1 \"\" \"ledcfg ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\nledcfg-cli \\- configure queueing hall screens, speakers and the master module over a serial line\n")
string(APPEND page ".SH SYNOPSIS\n.nf\n${synopsis}.fi\n")
foreach(program IN LISTS programs)
  help(text ${program})
  roff(text "${text}")
  string(TOUPPER "${program}" title)
  string(APPEND page ".SH ${title}\n.nf\n${text}.fi\n")
endforeach()
foreach(word IN LISTS commands)
  help(text frame ${word})
  roff(text "${text}")
  string(APPEND page ".SS ${word}\n.nf\n${text}.fi\n")
endforeach()
string(APPEND page ".SH SEE ALSO\n.BR ledcfg (1)\n")
file(WRITE "${OUT}" "${page}")
