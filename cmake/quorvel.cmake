# Sources of one subsystem folder: every .cpp/.h in it, so that adding a file needs no build edit.
function(quorvel_folder_sources out folder)
  file(GLOB _src CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  set(${out} ${_src} PARENT_SCOPE)
endfunction()
