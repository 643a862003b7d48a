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
set(page ".TH LEDCFG-CLI 1 ${DATE} \"ledcfg ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\nledcfg-cli \\- script queueing hall screens, speakers and the master module\n")
string(APPEND page ".SH SYNOPSIS\n.nf\n${synopsis}.fi\n")
string(APPEND page ".SH DESCRIPTION
.B ledcfg\\-cli
sends the commands of the
.BR ledcfg (1)
window to the LED screens, wireless speakers and master module of a queueing
hall over one serial line at 9600 bit/s, from the command line or a batch
file; it decodes captured frames, checks the line, simulates a bus and watches
a live one. Each program is described below with its own help.
")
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
string(APPEND page ".SH EXIT STATUS
0 when all went as asked; 1 when the port did not open or was lost, the master
module was silent or answered wrongly, a frame to decode was bad, or output
could not be written; 2 for a bad program, option, field, batch line or sheet row, or hex
that is not hex, and then nothing is sent.
.SH EXAMPLES
.nf
ledcfg\\-cli frame channel \\-\\-address 1 \\-\\-channel 23
ledcfg\\-cli send \\-\\-port COM1 window\\-name \\-\\-address 3 \\-\\-text 03
ledcfg\\-cli send \\-\\-port COM1 \\-\\-file hall.txt
ledcfg\\-cli send \\-\\-port COM1 \\-\\-file hall.csv
ledcfg\\-cli monitor \\-\\-port COM1 \\-\\-csv \\-\\-log bus.csv
ledcfg\\-cli check \\-\\-port COM1
ledcfg\\-cli decode 81 C0 43 32 33 1A 58
ledcfg\\-cli monitor \\-\\-port COM1 \\-\\-follow
.fi
.SH FILES
.TP
.I /run/lock/LCK..DEVICE
The lock file of an open port, as every serial program makes it; a port whose
lock file names a live process is held by another program.
.SH SEE ALSO
.BR ledcfg (1)
")
file(WRITE "${OUT}" "${page}")
