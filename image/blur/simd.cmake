strobix_simd_source(strobix_framework image/blur/DericheLineRgba.simd.cpp sse2)
