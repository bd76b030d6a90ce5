#include "WWidgetFactory.h"

WWidgetFactory::WWidgetFactory() = default;

WWidgetFactory::~WWidgetFactory() = default;
