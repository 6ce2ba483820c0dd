// The host's commands live beside main.cpp.
