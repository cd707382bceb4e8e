// The one source of a layer that has none of its own, so it still forms a library.
