# One warning set for every target of the project.
add_library(korvante_warnings INTERFACE)
target_compile_options(korvante_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference
    -Wimplicit-fallthrough -Wformat=2>)
# Warnings stop the build only where we ask for it (CI and scripts/test.sh): a user's build with another
# optimisation level or compiler may meet a false positive and must still succeed.
option(KORVANTE_WERROR "Treat warnings as errors" OFF)
if(KORVANTE_WERROR)
  target_compile_options(korvante_warnings INTERFACE -Werror)
endif()
