# The blend kernels' instruction-set builds, one directory each.
strobix_simd_directory(strobix_framework image/blend/sse2 sse2)
strobix_simd_directory(strobix_framework image/blend/ssse3 ssse3)
strobix_simd_directory(strobix_framework image/blend/sse41 sse41)
