# SPDX-License-Identifier: MIT
# The version every program, package and setup carries: the release's number
# (project()), then the commits since that release's tag v<number> (or since
# the first commit, before it is tagged), then the commit itself, so that two
# commits never build the same version: 41.20.317+g1a2b3c4. Windows' version
# resources take the numbers alone.
set(LEDCFG_VERSION_COMMITS 0)
set(LEDCFG_VERSION_COMMIT "")
execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" describe --tags --long --abbrev=10
                        --match "v${PROJECT_VERSION}"
                OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE untagged ERROR_QUIET)
if(NOT untagged AND described MATCHES "-([0-9]+)-g([0-9a-f]+)$")
  set(LEDCFG_VERSION_COMMITS ${CMAKE_MATCH_1})
  set(LEDCFG_VERSION_COMMIT ${CMAKE_MATCH_2})
else()
  execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" rev-list --count HEAD
                  OUTPUT_VARIABLE counted OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE no_git ERROR_QUIET)
  execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" rev-parse --short=10 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT no_git AND counted MATCHES "^[0-9]+$")
    set(LEDCFG_VERSION_COMMITS ${counted})
    set(LEDCFG_VERSION_COMMIT ${commit})
  endif()
endif()
set(LEDCFG_VERSION "${PROJECT_VERSION}.${LEDCFG_VERSION_COMMITS}")
if(LEDCFG_VERSION_COMMIT)
  string(APPEND LEDCFG_VERSION "+g${LEDCFG_VERSION_COMMIT}")
endif()
set(LEDCFG_VERSION_NUMBERS
    "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${LEDCFG_VERSION_COMMITS},0")
# A new commit is a new version: the build is configured again.
execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" rev-parse --absolute-git-dir
                OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
foreach(moved HEAD logs/HEAD)
  if(git_dir AND EXISTS "${git_dir}/${moved}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/${moved}")
  endif()
endforeach()
file(WRITE "${PROJECT_BINARY_DIR}/version.txt" "${LEDCFG_VERSION}\n")
