# Thread sanitizer for every target: data races and lock-order faults between the host's audio,
# main and UI threads. It cannot be combined with the address sanitizer, so it is a build of its own.
set(_tsan -fsanitize=thread -fno-omit-frame-pointer)
add_compile_options(${_tsan})
add_link_options(${_tsan})
# The instrumented code makes g++ 12 see null dereferences inside the standard library's vectors
# that no build without it reports; that one warning is off here.
target_compile_options(korvante_warnings INTERFACE -Wno-null-dereference)
