// Never compiled: the layer check reads only where this file is.
