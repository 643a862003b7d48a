# SPDX-License-Identifier: MIT
# The build's date (the package's changelog, the software centre's release): the last commit's, so that two builds of one tree
# agree; SOURCE_DATE_EPOCH, where a build system gives it, wins.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(LEDCFG_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE LEDCFG_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE no_git ERROR_QUIET)
  if(no_git OR LEDCFG_DATE_EPOCH STREQUAL "")
    set(LEDCFG_DATE_EPOCH 0)
  endif()
endif()
# The date as the man pages and the software centre's release give it, and
# as a Debian changelog does.
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${LEDCFG_DATE_EPOCH}")
string(TIMESTAMP LEDCFG_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP LEDCFG_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
