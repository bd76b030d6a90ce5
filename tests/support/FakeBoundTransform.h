#pragma once
#include "support/FakeBinding.h"
#include "support/FakeBoundNode.h"
#include "support/RecordingTransform.h"

// A recording transform bound through the transforms' own interfaces: to a
// fake binding and a fake node of its own, which the test fills in.
class FakeBoundTransform : public RecordingTransform
{
public:
    FakeBoundTransform()
    {
        setBinding(&binding);
        setBoundNode(&node);
    }

    void bind(quint32 form, int index1 = 0, int index2 = 0)
    {
        binding.data.structNumber = form;
        binding.data.index1 = index1;
        binding.data.index2 = index2;
    }

    FakeBinding binding;
    FakeBoundNode node;
};
