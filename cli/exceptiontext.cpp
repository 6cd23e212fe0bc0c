/*
 * Turns a held exception into message text by rethrowing it; the pointer must not be null.
 */
#include "exceptiontext.h"

#include <new>

std::string ExceptionText::of(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to come first.
        return "not enough memory";
    } catch (const std::exception& thrown) {
        return thrown.what();
    } catch (...) {
        return "an unknown error";
    }
}
