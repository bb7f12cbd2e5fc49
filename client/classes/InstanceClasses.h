#pragma once

namespace QUADRON
{
// Makes every instance class known to the class database, the instance creators and the
// script side: the logic classes, then the client twins in their fixed order. Runs before the
// client's script engine is made, which then runs the script entries appended here; later
// calls append nothing.
void registerInstanceClasses();
}
