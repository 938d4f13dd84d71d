// A counted doubly linked list of items, its nodes from the memory manager,
// appended at the tail (the objects' instance lists). Each node takes the
// list's next serial number, so serials grow in list order.
#pragma once

#include <cstdint>

#include "runtime/core/memory_manager.h"

template <typename T>
struct SLinkedListNode {
    SLinkedListNode* next;
    SLinkedListNode* prev;
    T item;
    uint64_t serial;
};

template <typename T>
struct SLinkedList {
    using Node = SLinkedListNode<T>;

    Node* first = nullptr;
    Node* last = nullptr;
    int count = 0;
    uint64_t nextSerial = 0;

    void Append(T item) {
        Node* node = static_cast<Node*>(MEM_ALLOC(sizeof(Node)));
        node->item = item;
        node->serial = ++nextSerial;
        node->next = nullptr;
        node->prev = last;
        if (last != nullptr) last->next = node;
        else first = node;
        last = node;
        ++count;
    }

    // Unlinks and frees the first node holding the item; false when none does.
    bool Remove(T item) {
        for (Node* node = first; node != nullptr; node = node->next) {
            if (node->item != item) continue;
            Unlink(node);
            return true;
        }
        return false;
    }

    // Unlinks and frees a node of this list.
    void Unlink(Node* node) {
        if (node->prev != nullptr) node->prev->next = node->next;
        else first = node->next;
        if (node->next != nullptr) node->next->prev = node->prev;
        else last = node->prev;
        MEM_FREE(node);
        --count;
    }

    bool Contains(T item) const {
        for (const Node* node = first; node != nullptr; node = node->next)
            if (node->item == item) return true;
        return false;
    }

    // Frees every node (not the items).
    void Clear() {
        Node* node = first;
        while (node != nullptr) {
            Node* next = node->next;
            MEM_FREE(node);
            node = next;
        }
        first = nullptr;
        last = nullptr;
        count = 0;
    }
};
