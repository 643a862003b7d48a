# SPDX-License-Identifier: MIT
# Writes the man page of ledcfg, its options from its own --help (which needs
# no display), the rest as the README tells it.
# Run as: cmake -DPROGRAM=path -DOUT=path -DVERSION=x -P manpage_window.cmake
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed")
endif()
# The options as Qt lists them, after "Options:".
string(REGEX REPLACE ".*\nOptions:\n" "" options "${help}")
string(REPLACE "\\" "\\e" options "${options}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" options "${options}")

set(page ".TH LEDCFG 1 ${DATE} \"ledcfg ${VERSION}\" \"User Commands\"
.SH NAME
ledcfg \\- configure queueing hall screens, speakers and the master module
.SH SYNOPSIS
.B ledcfg
.RB [ \\-\\-port
.IR PORT ]
.SH DESCRIPTION
.B ledcfg
is the one window an installer uses to configure, over one serial line at
9600 bit/s, no parity, 8 data bits and 1 stop bit, the LED window screens and
combined screens, the wireless speakers and the master module of a queueing
hall. Pick a bus address, set the values and press a button: the window
writes one command frame to the port, and for the master module reads back
and checks the answer.
.SH OPTIONS
.nf
${options}.fi
.SH PORTS
The port list offers COM1 to COM8. On Windows COMn is the device COMn.
Elsewhere it is the n\\-th serial port: USB adapters first (ttyUSB0, ..., then
ttyACM0, ...), then the others, each in numeric order.
.BR ledcfg\\-cli (1)
.B ports
shows which is which. The lamp beside the list is red while the port is open.
.PP
A port that is pulled out is opened again by itself when the same adapter is
back: the link that was chosen, the adapter's serial number, or the USB socket
it sat in. A port known by nothing but its name, such as a bare
pseudo\\-terminal, is not followed.
.PP
A bus behind a serial device server on the network is given by its address:
.BI rfc2217:// HOST : PORT
(Telnet with the COM\\-PORT\\-OPTION of RFC 2217, which also sets the far port
to 9600,n,8,1) or
.BI tcp:// HOST : PORT
(raw bytes; the far port keeps the server's settings). A server that stops is
followed like an adapter, and opened again once it takes a connection.
.SH FILES
.TP
.I /run/lock/LCK..DEVICE
The lock file of the open port, under the device a link stands for, as other
serial programs make it.
.SH EXIT STATUS
0 when the window was closed, also when asked to end by SIGTERM, SIGHUP or
Ctrl\\-C; 1 when the program cannot convert text to code page 936.
.SH SEE ALSO
.BR ledcfg\\-cli (1)
")
file(WRITE "${OUT}" "${page}")
