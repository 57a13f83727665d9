# Kernel sources of the colour filters, one line per family and its builds.
strobix_simd_source(strobix_framework image/colour/BalanceKernels.simd.cpp sse2 sse41)
strobix_simd_source(strobix_framework image/colour/HsvKernels.simd.cpp sse2 ssse3 sse41)
