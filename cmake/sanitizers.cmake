# Address + undefined-behaviour sanitizers for every target, failing hard on the first report.
set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${_san})
add_link_options(${_san})
