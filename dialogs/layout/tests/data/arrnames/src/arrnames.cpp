// A resource-only module.
