// The one source of an object library that only makes a precompiled header for other targets
// to reuse (cmake/QuenloLibrary.cmake).
