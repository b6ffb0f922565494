# The software framebuffer: fonts generated from two Debian font files at
# build time, and libpng for the PNG files of the screen.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(TERRIX_UNIFONT_PSF /usr/share/consolefonts/Unifont-APL8x16.psf.gz CACHE FILEPATH
    "8x16 console font with a Unicode table (Debian package psf-unifont)")
set(TERRIX_HERSHEY_JHF /usr/share/hershey-fonts/rowmans.jhf CACHE FILEPATH
    "Roman simplex stroked font (Debian package hershey-fonts-data)")
foreach(pair "TERRIX_UNIFONT_PSF;psf-unifont" "TERRIX_HERSHEY_JHF;hershey-fonts-data")
  list(GET pair 0 var)
  list(GET pair 1 package)
  if(NOT EXISTS "${${var}}")
    message(FATAL_ERROR "Font file ${${var}} is missing: install the Debian package ${package} "
                        "(scripts/setup.sh does), or set ${var}.")
  endif()
endforeach()

set(font_data ${CMAKE_BINARY_DIR}/generated/raster/font_data.cpp)
add_custom_command(
  OUTPUT ${font_data}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/raster
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/embed_fonts.py ${TERRIX_UNIFONT_PSF}
          ${TERRIX_HERSHEY_JHF} ${CMAKE_SOURCE_DIR}/src/base/cp437.cpp ${font_data}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/embed_fonts.py ${CMAKE_SOURCE_DIR}/src/base/cp437.cpp
          ${TERRIX_UNIFONT_PSF} ${TERRIX_HERSHEY_JHF}
  COMMENT "Embedding the text-mode, bitmap and stroked fonts"
  VERBATIM)
target_sources(terrix_raster PRIVATE ${font_data})

pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(terrix_raster PUBLIC PkgConfig::LIBPNG)
