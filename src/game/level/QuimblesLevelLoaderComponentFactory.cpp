#include "QuimblesLevelLoaderComponentFactory.h"

QuimblesLevelLoaderComponentFactory::QuimblesLevelLoaderComponentFactory() {}
QuimblesLevelLoaderComponentFactory::~QuimblesLevelLoaderComponentFactory() {}
