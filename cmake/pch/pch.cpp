// The precompiled headers are made from this otherwise empty file.
