# Eigen (header-only) for the curve fit: the target luminex_prep_eigen.
# A native build takes the installed package's configuration; cross builds
# (MinGW, Emscripten) search only their own root, where Eigen is not, so they
# fall back to the same headers at LUMINEX_PREP_EIGEN_INCLUDE_DIR.
set(LUMINEX_PREP_EIGEN_INCLUDE_DIR /usr/include/eigen3 CACHE PATH "Eigen 3 headers, for builds that find no Eigen3 package")

add_library(luminex_prep_eigen INTERFACE)
find_package(Eigen3 3.3 QUIET NO_MODULE)
if(TARGET Eigen3::Eigen AND NOT CMAKE_CROSSCOMPILING)
  target_link_libraries(luminex_prep_eigen INTERFACE Eigen3::Eigen)
elseif(EXISTS ${LUMINEX_PREP_EIGEN_INCLUDE_DIR}/Eigen/Core)
  target_include_directories(luminex_prep_eigen SYSTEM INTERFACE ${LUMINEX_PREP_EIGEN_INCLUDE_DIR})
else()
  message(FATAL_ERROR "Eigen 3 not found: install libeigen3-dev or set LUMINEX_PREP_EIGEN_INCLUDE_DIR")
endif()
# Only Eigen's MPL2-licensed parts; no threads, so that a fit is one core's work.
# No SIMD either: vectorised sums and products add in another order on x86-64
# than on WebAssembly, and a fit must give the same bits on both.
target_compile_definitions(luminex_prep_eigen INTERFACE EIGEN_MPL2_ONLY EIGEN_DONT_PARALLELIZE EIGEN_DONT_VECTORIZE)
