# Helpers shared by the area folders.

# zindral_sources(OUT DIR): every C++ source below DIR (re-globbed on build).
function(zindral_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c" "${dir}/*.S")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()
