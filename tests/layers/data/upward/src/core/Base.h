#pragma once

class Base
{
};
