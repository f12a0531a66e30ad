# korvante_embed(TARGET SYMBOL FILE): links the bytes of FILE into TARGET as
#   extern "C" const unsigned char SYMBOL[];  extern "C" const unsigned char SYMBOL_end[];
# through the assembler's .incbin, so that large files cost no compile time. The data are read-only
# and, on ELF, hidden from the module's exports.
function(korvante_embed target symbol file)
  get_filename_component(_file "${file}" ABSOLUTE)
  set(_src "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
  if(WIN32)
    set(_section ".section .rdata,\\\"dr\\\"")
    set(_hide "")
  else()
    set(_section ".section .rodata")
    set(_hide ".hidden ${symbol}\\n.hidden ${symbol}_end\\n")
  endif()
  file(WRITE "${_src}.in"
    "// Generated: the bytes of ${_file}.\n"
    "__asm__(\"${_section}\\n\"\n"
    "        \".global ${symbol}\\n.global ${symbol}_end\\n${_hide}\"\n"
    "        \".balign 16\\n${symbol}:\\n.incbin \\\"${_file}\\\"\\n${symbol}_end:\\n.byte 0\\n\"\n"
    "        \".text\\n\");\n")
  configure_file("${_src}.in" "${_src}" COPYONLY)
  target_sources(${target} PRIVATE "${_src}")
  # Re-assemble when the embedded file changes. Source properties belong to a directory: set it where
  # the target lives, which need not be the directory calling this function.
  set_source_files_properties("${_src}" TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${_file}")
endfunction()
